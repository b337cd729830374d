#pragma once
// The application object. Before normal dispatch it turns the usual editing keys into editing
// actions for the focused text field, so fields work even where no menu offers those keys. On this
// host the Command key is the one Qt reports as Control.
#include <QApplication>
#include <QKeyEvent>

namespace mm::app {

enum class EditAction { None, Cut, Copy, Paste, Undo, Redo, SelectAll };

// The editing action a key press asks for. Command alone: X cut, C copy, V paste, Z undo, A select all.
// Command with Shift (and any other modifiers) and Z: redo. Anything else: none.
EditAction editActionForKey(Qt::KeyboardModifiers modifiers, int key);

// Sends `action` to `focus` or, failing that, to the first of its ancestors that performs it.
// Answers whether one did (then the key press is used up).
bool sendEditAction(QWidget* focus, EditAction action);

// The whole rule for one key press: answers whether it was used up.
bool applyEditShortcut(QWidget* focus, const QKeyEvent& event);

class MyNSApplication : public QApplication {
    Q_OBJECT
  public:
    MyNSApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mm::app
