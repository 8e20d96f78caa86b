#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

// The content of a printed page as one column of blocks, top to bottom, measured in PDF points: texts,
// rows with a label at the left and a value at the right, gaps, rules, tables, shaded boxes, two columns
// pushed to the edges, and blocks of a fixed width at the right edge. PdfRenderer lays it out on a page.
class PdfColumn {
public:
    struct Font {
        double size = 10.0;
        bool bold = false;
        QColor color = QColor(Qt::black);
    };
    struct Text {
        QString text;
        Font font;
        Qt::Alignment align = Qt::AlignLeft;
    };
    struct Table {
        // Shares of the width, one per column.
        std::vector<double> ratios;
        // Empty: no header row.
        std::vector<Text> header;
        QColor headerBackground = QColor(Qt::transparent);
        std::vector<std::vector<Text>> rows;
        double padding = 4.0;
        // Above and below the table.
        double outerRule = 0.5;
        QColor outerColor = QColor(Qt::black);
        // Between rows.
        double innerRule = 0.3;
        QColor innerColor = QColor(Qt::gray);
    };

    struct TextItem {
        Text text;
        double padTop = 0.0;
        double padBottom = 0.0;
    };
    struct RowItem {
        Text left; // takes the width the value leaves, and wraps
        Text right;
        double padTop = 0.0;
        double padBottom = 0.0;
        bool centred = false; // the two sides centred on each other, else aligned at the top
    };
    struct GapItem {
        double height = 0.0;
    };
    struct DividerItem {
        double thickness = 0.5;
        QColor color = QColor(Qt::black);
        double height = 0.0; // the rule is centred in it
    };
    struct TableItem {
        Table table;
    };
    struct BoxItem {
        std::shared_ptr<const PdfColumn> content;
        double padding = 0.0;
        QColor background;
        double radius = 0.0;
    };
    struct SplitItem {
        std::shared_ptr<const PdfColumn> left;
        std::shared_ptr<const PdfColumn> right; // as wide as its widest text, at the right edge
    };
    struct RightBlockItem {
        double width = 0.0;
        std::shared_ptr<const PdfColumn> content;
    };
    using Item = std::variant<TextItem, RowItem, GapItem, DividerItem, TableItem, BoxItem, SplitItem, RightBlockItem>;

    PdfColumn& text(const QString& text, Font font, Qt::Alignment align = Qt::AlignLeft, double padTop = 0.0,
                    double padBottom = 0.0);
    PdfColumn& row(Text left, Text right, double padTop = 0.0, double padBottom = 0.0, bool centred = false);
    PdfColumn& gap(double height);
    PdfColumn& divider(double thickness, const QColor& color, double height);
    PdfColumn& table(Table table);
    PdfColumn& box(PdfColumn content, double padding, const QColor& background, double radius);
    PdfColumn& split(PdfColumn left, PdfColumn right);
    PdfColumn& rightBlock(double width, PdfColumn content);

    const std::vector<Item>& items() const { return items_; }
    bool isEmpty() const { return items_.empty(); }
    // Every text of the column, in order (tests and the accessible summary of a page).
    QStringList texts() const;

private:
    std::vector<Item> items_;
};
