#pragma once
// Key handlers as the windows write them: a key-down handler per control that sees the
// virtual-key number before the control does, and Enter clicking the focused button.

#include <QWidget>
#include <Qt>

#include <functional>

class QPushButton;

namespace platform::ui {

// key: the virtual-key number (platform/ui/Keys.h). Setting key to 0 consumes the key;
// otherwise the control (and then its window) handles it as usual.
using KeyDownHandler = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

// Routes the key presses of widget to handler, inside the error boundary. A later call
// replaces the handler. Keys without a virtual-key number pass by.
void onKeyDown(QWidget* widget, KeyDownHandler handler);

// Enter on the button, while it has the focus, clicks it. Qt clicks on Enter only for the
// default buttons of dialogs; the system's windows expect it of every button. A key-down
// handler of the button runs first and can consume the key.
void clickOnEnter(QPushButton* button);
// The same for every push button under root that exists now.
void clickOnEnterAll(QWidget* root);

}  // namespace platform::ui
