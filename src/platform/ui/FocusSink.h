#pragma once
// The focus sink: a 1 by 1 pixel button on which a window parks the focus while it works
// (so that no entry field or button reacts to keys meanwhile). Enter or Space on it does
// nothing.

#include <QPushButton>

namespace platform::ui {

class FocusSink : public QPushButton {
    Q_OBJECT
public:
    explicit FocusSink(QWidget* parent, const QString& name = QStringLiteral("SetFocusBtn"));

    // Moves the focus here.
    void park();
};

}  // namespace platform::ui
