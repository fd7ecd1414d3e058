#pragma once
// The sales screen's entry fields: a line edit whose key-down handler sees every key first
// (virtual-key numbers; setting the key to 0 consumes it) and whose key-press handler then
// decides about every typed character, pasted text included. Input methods are off, so that
// letter keys stay shortcut keys under a Hangul input method. Focus in and out reach their
// handlers; leaving by a window switch or a popup is no leaving.

#include <QLineEdit>
#include <Qt>

#include <functional>

class SaleFieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SaleFieldEdit(QWidget* parent = nullptr);

    std::function<void(int& key)> keyDown;
    // A typed character; the handler changes the text itself (the character goes nowhere else).
    std::function<void(QChar ch)> keyPress;
    std::function<void()> entered;
    std::function<void()> left;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
