/*
 * Catches key presses in notify before the receiving widget sees them. The key becomes an
 * EditAction, the action a slot name, and that slot is looked up by name on the focused widget and
 * then on its parents. The first widget that has it is invoked and the event ends there; otherwise
 * normal Qt dispatch goes on.
 */
#include "app/shell/MyNSApplication.h"

#include <QWidget>

namespace mm::app {

namespace {

const char* slotFor(EditAction action) {
    switch (action) {
        case EditAction::Cut:
            return "cut";
        case EditAction::Copy:
            return "copy";
        case EditAction::Paste:
            return "paste";
        case EditAction::Undo:
            return "undo";
        case EditAction::Redo:
            return "redo";
        case EditAction::SelectAll:
            return "selectAll";
        case EditAction::None:
            break;
    }
    return nullptr;
}

// Looks for the form without arguments, "copy()" for "copy", so an overload that takes parameters
// does not count. Inherited methods are found too.
bool performsSlot(QObject* object, const char* slot) {
    const QByteArray signature = QByteArray(slot) + "()";
    return object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

}  // namespace

EditAction editActionForKey(Qt::KeyboardModifiers modifiers, int key) {
    // The keypad flag says where the key sits, not what the user holds.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // Equality, not a bit test: Control with Shift and C gives None and stays available to normal
    // dispatch.
    if (held == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_X:
                return EditAction::Cut;
            case Qt::Key_C:
                return EditAction::Copy;
            case Qt::Key_V:
                return EditAction::Paste;
            case Qt::Key_Z:
                return EditAction::Undo;
            case Qt::Key_A:
                return EditAction::SelectAll;
            default:
                return EditAction::None;
        }
    }
    if ((held & Qt::ControlModifier) && (held & Qt::ShiftModifier) && key == Qt::Key_Z)
        return EditAction::Redo;
    return EditAction::None;
}

bool sendEditAction(QWidget* focus, EditAction action) {
    const char* slot = slotFor(action);
    if (!slot) return false;
    // With no focused widget the loop does not run and the key press is left unused.
    for (QWidget* responder = focus; responder; responder = responder->parentWidget()) {
        if (performsSlot(responder, slot))
            return QMetaObject::invokeMethod(responder, slot, Qt::DirectConnection);
    }
    return false;
}

bool applyEditShortcut(QWidget* focus, const QKeyEvent& event) {
    return sendEditAction(focus, editActionForKey(event.modifiers(), event.key()));
}

MyNSApplication::MyNSApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MyNSApplication::notify(QObject* receiver, QEvent* event) {
    // Key events can also be addressed to objects that are not widgets, such as a QWindow; those
    // pass through untouched. The action goes to the focus widget, which need not be the receiver.
    if (event->type() == QEvent::KeyPress && receiver->isWidgetType() &&
        applyEditShortcut(focusWidget(), static_cast<const QKeyEvent&>(*event))) {
        return true;
    }
    return QApplication::notify(receiver, event);
}

}  // namespace mm::app
