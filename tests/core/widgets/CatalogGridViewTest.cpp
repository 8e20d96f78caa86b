/*
 * Checks where CatalogGridView places its items, which item it finds at a point and how many rows
 * it paints. The fixture joins a model that knows only its length, a delegate that records painted
 * rows and a shown view of five columns. The tests ask visualRect for an item's place, then feed
 * that place to indexAt or a mouse click. Later steps shorten the list and switch to a single
 * column.
 */
#include "core/widgets/CatalogGridView.h"

#include <QAbstractListModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A list of any length that holds nothing: the view must cost what it shows, not what the list holds.
class CountOnlyModel : public QAbstractListModel {
public:
    explicit CountOnlyModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void setRows(int rows)
    {
        // The length changes between the two reset calls, as Qt's models require, so that an
        // attached view drops what it knew of the old rows.
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_;
};

// Remembers which rows it painted.
class RowRecordingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws nothing and only notes the row; paint is const, so the list has to be mutable.
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex& index) const override { painted.push_back(index.row()); }
    mutable std::vector<int> painted;
};

// The view is declared last and so destroyed first, while the model and delegate it uses but does
// not own still exist.
struct GridViewFixture {
    explicit GridViewFixture(int rows, Qt::LayoutDirection direction = Qt::LeftToRight) : model(rows)
    {
        view.setLayoutDirection(direction);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setColumns(5);
        view.setCellSize(QSize(100, 120));
        // Five cells of 100 take 500 of the 540 pixels, leaving room for the scroll bar and a
        // strip without items.
        view.resize(540, 400);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }
    CountOnlyModel model;
    RowRecordingDelegate delegate;
    CatalogGridView view;
};

} // namespace

TEST(CatalogGridViewTest, PlacesFindsAndPaintsOnlyWhatIsOnScreen)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        GridViewFixture grid(300001, direction);
        CatalogGridView& view = grid.view;
        // 60 001 lines of 120 px: the last holds one item.
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 60001 * 120 - view.viewport()->height());

        const int width = view.viewport()->width();
        const QRect first = view.visualRect(grid.model.index(0, 0));
        const QRect second = view.visualRect(grid.model.index(1, 0));
        EXPECT_EQ(first.size(), QSize(100, 120));
        // Right to left mirrors the columns: the first cell ends at the viewport's right edge and
        // the second lies 100 pixels to its left.
        EXPECT_EQ(first.left(), direction == Qt::LeftToRight ? 0 : width - 100);
        EXPECT_EQ(second.left() - first.left(), direction == Qt::LeftToRight ? 100 : -100);
        EXPECT_EQ(view.visualRect(grid.model.index(5, 0)).topLeft(), first.topLeft() + QPoint(0, 120));

        for (const int row : {0, 4, 5, 123457, 300000}) {
            view.scrollTo(grid.model.index(row, 0));
            const QRect rect = view.visualRect(grid.model.index(row, 0));
            EXPECT_TRUE(view.viewport()->rect().contains(rect)) << row;
            EXPECT_EQ(view.indexAt(rect.center()).row(), row) << row;
            // Cleared after scrolling, so only the immediate repaint below is counted. A height of
            // 400 can touch at most five lines of 120, the outer two in part, which gives the
            // limit of 25 cells.
            grid.delegate.painted.clear();
            view.viewport()->repaint();
            EXPECT_NE(std::find(grid.delegate.painted.begin(), grid.delegate.painted.end(), row), grid.delegate.painted.end());
            // One screen of cells, not the list.
            EXPECT_LE(grid.delegate.painted.size(), 5u * 5u) << row;
        }
        // Beside the last item of the last line, and right of the fifth column, there is no item.
        const QRect last = view.visualRect(grid.model.index(300000, 0));
        const int beside = direction == Qt::LeftToRight ? last.right() + 10 : last.left() - 10;
        EXPECT_FALSE(view.indexAt(QPoint(beside, last.center().y())).isValid());
        const int outside = direction == Qt::LeftToRight ? 5 * 100 + 10 : width - 5 * 100 - 10;
        EXPECT_FALSE(view.indexAt(QPoint(outside, 10)).isValid());
    }
}

TEST(CatalogGridViewTest, FollowsANewListAndReportsClicks)
{
    GridViewFixture grid(100);
    CatalogGridView& view = grid.view;
    QSignalSpy clicked(&view, &QAbstractItemView::clicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(grid.model.index(7, 0)).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<QModelIndex>().row(), 7);

    grid.model.setRows(3);
    // Three items fill one line of 120 pixels, which fits the viewport, so nothing is left to
    // scroll.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    // Row 7 no longer exists to be asked for its place. It stood one line below row 2, in the same
    // column, so row 2's centre moved down by 120 is the old spot.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(grid.model.index(7 - 5, 0)).center() + QPoint(0, 120));
    EXPECT_EQ(clicked.size(), 1); // where row 7 was there is nothing now

    // One column and no cell width: full-width rows.
    view.setColumns(1);
    view.setCellSize(QSize(0, 80));
    EXPECT_EQ(view.visualRect(grid.model.index(2, 0)), QRect(0, 160, view.viewport()->width(), 80));
}
