/*
 * Paints each cell in the ordinary way first and then lays the frame over it, so the cell's own
 * background cannot cover the frame.
 */
#include "platform/grid/OutlineDelegate.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace platform {

void OutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    paintOutline(painter, option, index);
}

void OutlineDelegate::paintOutline(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QVariant frame = index.data(OutlineRole);
    if (!frame.canConvert<QColor>())
        return;
    const QColor color = frame.value<QColor>();
    if (!color.isValid())
        return;
    painter->save();
    QPen pen(color);
    pen.setWidth(FrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge, so a 2 pixel frame needs the 1 pixel inset to
    // stay inside the cell.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

}  // namespace platform
