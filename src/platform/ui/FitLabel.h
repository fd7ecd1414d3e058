#pragma once
// A label that never asks its layout for the width of its text: a long text is painted in a
// smaller type (down to a floor) instead of widening the label and taking room from its
// neighbours, and below the floor it is cut at the end. The figures of a sale (the total, the
// amount received, the change) and the customer's details stand in such labels.

#include <QLabel>

namespace platform::ui {

class FitLabel : public QLabel {
public:
    explicit FitLabel(QWidget* parent = nullptr);

    // The smallest point size the text is painted in (default 7).
    void setMinimumPointSize(int points) { minimumPointSize_ = points; }

    // The font the text is painted in now: the label's own, its size lowered until the text fits
    // the label's contents width, never under the floor.
    QFont fittedFont() const;
    // Whether the text is painted whole in the fitted font.
    bool textFits() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The width the text has in the label.
    int room() const;

    int minimumPointSize_ = 7;
};

}  // namespace platform::ui
