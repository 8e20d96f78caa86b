#pragma once
#include <QColor>
#include <QIcon>
#include <QString>
#include <QTableWidget>

#include <optional>
#include <vector>

// A list of records as rows of text cells under a small bold header: columns share the width by weight
// (a weight of 0 is a fixed 44 px column, for an icon), every row has a thin divider at its bottom, and a
// click on a row reports the row and column. Cells are painted by the view (no widget per row), so long
// lists stay fast. Narrow screens give it fewer columns and two-line cells.
class ColumnTable : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int weight = 1; // 0: a fixed icon column
        Qt::Alignment align = Qt::AlignLeft;
    };

    struct Cell {
        QString text;
        std::optional<QColor> color;
        bool bold = false;
        QIcon icon;
        QString toolTip;
    };

    ColumnTable(const QString& objectName, QWidget* parent = nullptr);

    // Sets the columns (and clears the rows).
    void setColumns(std::vector<Column> columns);
    // One vector of cells per row, as many cells as columns.
    void setRecords(const std::vector<std::vector<Cell>>& rows);
    // The text of one cell, for tests and accessibility.
    QString cellText(int row, int column) const;
    // The middle of one cell, in viewport coordinates, for tests that click it.
    QPoint cellCenter(int row, int column) const;

Q_SIGNALS:
    void rowActivated(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
    void restyle();

    std::vector<Column> columns_;
};
