#pragma once
// A cell delegate that draws a frame around the cells whose model data for OutlineRole is a
// valid colour (the sales screen's frame around the cell being edited).

#include <QStyledItemDelegate>
#include <Qt>

namespace platform {

class OutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The role that names a cell's frame colour (QColor); anything else draws no frame.
    static constexpr int OutlineRole = Qt::UserRole + 40;
    static constexpr int FrameWidth = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The frame alone, for a delegate that paints the cell itself.
    static void paintOutline(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);
};

}  // namespace platform
