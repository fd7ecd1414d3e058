#include "platform/ui/FitLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }

namespace {

// A text's width as a painter lays it out: its advance and the overhang of its last glyph, with
// a pixel to spare (a painted text may take a pixel more than its measured advance).
int paintedWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text) +
           std::max(0, -metrics.rightBearing(text.isEmpty() ? QChar() : text.back())) + 1;
}

}  // namespace

int FitLabel::room() const { return contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0); }

QFont FitLabel::fittedFont() const
{
    QFont f = font();
    const int room = this->room();
    const QString t = text();
    // A font sized in pixels (a theme's) is lowered in pixels, to the floor's pixels at 96 dpi.
    const bool pixels = f.pointSize() <= 0;
    const int floor = pixels ? minimumPointSize_ * 4 / 3 : minimumPointSize_;
    int size = pixels ? f.pixelSize() : f.pointSize();
    while (size > floor && paintedWidth(QFontMetrics(f), t) > room) {
        --size;
        if (pixels)
            f.setPixelSize(size);
        else
            f.setPointSize(size);
    }
    return f;
}

bool FitLabel::textFits() const { return paintedWidth(QFontMetrics(fittedFont()), text()) <= room(); }

// The height of the label's own type; no width of its own.
QSize FitLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize FitLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FitLabel::paintEvent(QPaintEvent* event)
{
    // The frame and the background (also a style sheet's) as a frame paints them; the text in
    // the fitted type.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QFont f = fittedFont();
    painter.setFont(f);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Cut at the end only where even the floor's type is too wide.
    const QString shown = textFits() ? text() : QFontMetrics(f).elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, static_cast<int>(alignment()), shown);
}

}  // namespace platform::ui
