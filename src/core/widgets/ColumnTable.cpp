/*
 * Shows records as rows of a read-only table whose columns always fill the viewport's width.
 * setColumns comes first: it stores the titles, weights and alignments that setRecords and
 * fitColumns then read. setRecords turns each cell into a table item, and the cell delegate paints
 * those that carry a colour of their own. Row heights follow the wrapped text, so they are worked
 * out again after new records and after each change of width.
 */
#include "core/widgets/ColumnTable.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/ColumnTableCellDelegate.h"
#include "core/widgets/CurrentTheme.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

constexpr int kIconColumn = 44;

} // namespace

ColumnTable::ColumnTable(const QString& objectName, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(objectName);
    // Rows only answer clicks: nothing can be edited, selected or focused, and cellClicked is
    // passed on as rowActivated.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setItemDelegate(new ColumnTableCellDelegate(this));
    setWordWrap(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setMinimumSectionSize(52);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(40);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(this, &QTableWidget::cellClicked, this, &ColumnTable::rowActivated);
    restyle();
}

void ColumnTable::restyle()
{
    const AppTheme theme = currentTheme();
    // The divider colour, %2, serves both the rows and the header's bottom line. name() writes
    // #rrggbb, so any transparency in a theme colour is dropped.
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; color: %1; }"
                                 "QTableWidget::item { border-bottom: 1px solid %2; padding: 6px 12px; }"
                                 "QHeaderView::section { background: transparent; color: %3; border: none;"
                                 " border-bottom: 1px solid %2; padding: 0 12px; font-size: 12px; font-weight: bold; }")
                      .arg(theme.strongText().name(), theme.border().name(), theme.secondaryText().name()));
}

void ColumnTable::setColumns(std::vector<Column> columns)
{
    columns_ = std::move(columns);
    // clear() removes the items and the header texts but keeps the table's size, so the rows are
    // taken away separately.
    clear();
    setRowCount(0);
    setColumnCount(int(columns_.size()));
    for (int i = 0; i < int(columns_.size()); ++i) {
        auto* header = new QTableWidgetItem(columns_[size_t(i)].title);
        header->setTextAlignment(columns_[size_t(i)].align | Qt::AlignVCenter);
        setHorizontalHeaderItem(i, header);
    }
    fitColumns();
}

void ColumnTable::setRecords(const std::vector<std::vector<Cell>>& rows)
{
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::vector<Cell>& cells = rows[size_t(r)];
        // Cells beyond the column count are ignored, which also keeps the index into columns_ in
        // range.
        for (int c = 0; c < columnCount() && c < int(cells.size()); ++c) {
            const Cell& cell = cells[size_t(c)];
            auto* item = new QTableWidgetItem(cell.icon, cell.text);
            item->setTextAlignment(columns_[size_t(c)].align | Qt::AlignVCenter);
            // The foreground is set only for a cell with its own colour; ColumnTableCellDelegate
            // takes its presence as the sign to draw the text itself.
            if (cell.color)
                item->setForeground(*cell.color);
            if (cell.bold) {
                QFont f = font();
                f.setBold(true);
                item->setFont(f);
            }
            if (!cell.toolTip.isEmpty())
                item->setToolTip(plainToolTip(cell.toolTip));
            // The table owns the item and deletes the one it replaces, so records can be set again
            // without clearing.
            setItem(r, c, item);
        }
    }
    resizeRowsToContents();
}

QString ColumnTable::cellText(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

QPoint ColumnTable::cellCenter(int row, int column) const
{
    return visualRect(model()->index(row, column)).center();
}

void ColumnTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    fitColumns();
}

void ColumnTable::fitColumns()
{
    int weights = 0;
    int fixed = 0;
    for (const Column& c : columns_) {
        weights += c.weight;
        fixed += c.weight == 0 ? kIconColumn : 0;
    }
    // Icon columns are taken off first and the rest is shared by weight. In a viewport 501 wide,
    // weights 0, 2 and 1 leave 457, giving 44, 304 and, before the correction below, 152.
    const int free = std::max(0, viewport()->width() - fixed);
    int used = 0;
    for (int i = 0; i < int(columns_.size()); ++i) {
        const int w = columns_[size_t(i)].weight;
        int width = w == 0 ? kIconColumn : (weights ? free * w / weights : 0);
        // Integer division loses pixels, so a weighted last column takes all that is left: 501 -
        // 348 = 153 in that example. An icon column at the end keeps its fixed width.
        if (i == int(columns_.size()) - 1 && w != 0)
            width = std::max(0, viewport()->width() - used);
        setColumnWidth(i, width);
        used += width;
    }
    // Text wraps differently at the new widths, which changes the height the rows need.
    resizeRowsToContents();
}
