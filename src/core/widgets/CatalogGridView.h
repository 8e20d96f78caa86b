#pragma once
// A view of a list model as a grid of equal cells, read left to right and top to bottom (mirrored right to
// left), `columns` to a line; with one column and no cell width it is a list of full-width rows. Where an
// item lies follows from its row number alone, so the view never lays out the whole list: showing, scrolling
// and replacing a list of 300k items cost what the visible cells cost. Scrolls by pixel.

#include <QAbstractItemView>

#include <utility>

class CatalogGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit CatalogGridView(QWidget* parent = nullptr);

    // The cell of every item, the gaps it carries included; a width of 0 or less takes the viewport's.
    void setCellSize(const QSize& size);
    QSize cellSize() const { return cell_; }
    void setColumns(int columns);
    int columns() const { return columns_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int count() const;
    QSize cell() const;
    // The item's rect in content coordinates (before scrolling), mirrored for right to left.
    QRect itemRect(int row) const;
    // The rows whose cells meet `rect` (viewport coordinates), as [first, last]; first > last when none.
    std::pair<int, int> rowsIn(const QRect& rect) const;
    void setHovered(const QPersistentModelIndex& index);

    QSize cell_{200, 240};
    int columns_ = 1;
    QPersistentModelIndex hovered_;
};
