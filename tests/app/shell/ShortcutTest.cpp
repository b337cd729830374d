/*
 * Checks the editing shortcuts in two steps: first the table from modifiers and key to an action,
 * then the action applied to a real text field. The return value of the second step matters as
 * much as its effect, since true means the key is used up and false leaves it to normal dispatch.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/MyNSApplication.h"

namespace mm::app {
namespace {

TEST(EditShortcuts, CommandKeysMapToEditingActions) {
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // which is why the Meta case below gives no action.
    const Qt::KeyboardModifiers cmd = Qt::ControlModifier;
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        EditAction action;
    };
    // The keypad flag is ignored, so it doesn't spoil a copy. Shift turns Z into redo, even with
    // Alt added, but gives X no action; Alt on C gives none either.
    const std::vector<Case> cases = {
        {cmd, Qt::Key_X, EditAction::Cut},
        {cmd, Qt::Key_C, EditAction::Copy},
        {cmd, Qt::Key_V, EditAction::Paste},
        {cmd, Qt::Key_Z, EditAction::Undo},
        {cmd, Qt::Key_A, EditAction::SelectAll},
        {cmd | Qt::KeypadModifier, Qt::Key_C, EditAction::Copy},
        {cmd | Qt::ShiftModifier, Qt::Key_Z, EditAction::Redo},
        {cmd | Qt::ShiftModifier | Qt::AltModifier, Qt::Key_Z, EditAction::Redo},
        {cmd | Qt::ShiftModifier, Qt::Key_X, EditAction::None},
        {cmd | Qt::AltModifier, Qt::Key_C, EditAction::None},
        {cmd, Qt::Key_B, EditAction::None},
        {Qt::ShiftModifier, Qt::Key_Z, EditAction::None},
        {Qt::NoModifier, Qt::Key_Z, EditAction::None},
        {Qt::MetaModifier, Qt::Key_C, EditAction::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editActionForKey(c.modifiers, c.key), c.action)
            << "modifiers " << c.modifiers.toInt() << " key " << c.key;
    }
}

QKeyEvent keyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

TEST(EditShortcuts, ReachTheFocusedFieldAndAreUsedUpOnlyWhenItTakesThem) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Created without a parent; adding it to the layout hands it to the window, which deletes it
    // at the end of the test.
    auto* field = new QLineEdit;
    auto* button = new QPushButton("x");
    layout->addWidget(field);
    layout->addWidget(button);
    field->setText("abc");

    // The steps build on each other: cut needs the selection made here, undo needs the cut, and
    // redo needs the undo.
    EXPECT_TRUE(applyEditShortcut(field, keyPress(Qt::Key_A, Qt::ControlModifier)));
    EXPECT_EQ(field->selectedText(), "abc");
    EXPECT_TRUE(applyEditShortcut(field, keyPress(Qt::Key_X, Qt::ControlModifier)));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(applyEditShortcut(field, keyPress(Qt::Key_Z, Qt::ControlModifier)));
    EXPECT_EQ(field->text(), "abc");
    // The event carries the text "Z", so an empty field afterwards proves that redo ran and the
    // letter wasn't typed.
    EXPECT_TRUE(applyEditShortcut(field, keyPress(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z")));
    EXPECT_EQ(field->text(), "");

    // Shift+Z is typing: not used up, so normal dispatch inserts the capital letter.
    QKeyEvent shiftZ = keyPress(Qt::Key_Z, Qt::ShiftModifier, "Z");
    EXPECT_FALSE(applyEditShortcut(field, shiftZ));
    QCoreApplication::sendEvent(field, &shiftZ);
    EXPECT_EQ(field->text(), "Z");

    // A button takes no editing action, nor does its window: the key goes on to normal dispatch.
    EXPECT_FALSE(applyEditShortcut(button, keyPress(Qt::Key_C, Qt::ControlModifier)));
    // With no focused widget there is nothing to edit, and the key must be reported as not used.
    EXPECT_FALSE(applyEditShortcut(nullptr, keyPress(Qt::Key_C, Qt::ControlModifier)));
}

}  // namespace
}  // namespace mm::app
