/*
 * Turns a column of blocks into PDF bytes by measuring each block at the page width and then
 * painting it at a running y position. Layout does both jobs in device units, and its painting
 * repeats the width rules of its measuring, so the two must change together or blocks overlap. The
 * render function first fixes the page size, which for a roll needs the measured content height,
 * and only then starts the painter. On sheets it also decides where pages break; blocks inside a
 * box, split or right block are never broken apart.
 */
#include "core/documents/PdfRenderer.h"

#include "core/documents/DocumentFonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace {

// Device units per point: fine enough that text placement is exact, and whole units stay small.
constexpr int kResolution = 720;
// This gives 10 units per point, so 9.5 pt becomes 95 units.
constexpr double kUnitsPerPt = kResolution / 72.0;
// Space between a row's label and its value.
constexpr double kRowSpacingPt = 6.0;

using Item = PdfColumn::Item;
using Text = PdfColumn::Text;

double units(double pt) { return pt * kUnitsPerPt; }

// Measuring and drawing both take their flags from here, so text wraps in the same places in both.
// Only the horizontal part of the alignment is kept; vertical placement is done by moving the
// rectangle.
int flagsFor(Qt::Alignment align)
{
    return int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap;
}

// One table row as its own block, so that a page can break between rows.
struct TableRow {
    // Both pointers refer into the caller's column, which must outlive the row.
    const PdfColumn::Table* table = nullptr;
    const std::vector<Text>* cells = nullptr;
    bool header = false;
    bool first = false; // draws the outer rule above it
    bool last = false;  // draws the outer rule below it
};

// Widths, heights and positions here are device units, while the fields of the items are points
// and go through units() first. The methods are const and keep no cursor: the caller passes the
// area and advances y itself.
class Layout {
public:
    explicit Layout(QPaintDevice* device) : device_(device) {}

    QFont fontOf(const PdfColumn::Font& f) const { return DocumentFonts::font(f.size, f.bold); }

    QSizeF textSize(const Text& t, double width) const
    {
        // Empty text still takes one line of height, so a blank cell or label does not collapse
        // its row.
        if (t.text.isEmpty())
            return QSizeF(0, QFontMetricsF(fontOf(t.font), device_).height());
        const QFontMetricsF metrics(fontOf(t.font), device_);
        // The huge height leaves the width as the only limit, so the result is the full wrapped
        // height.
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), flagsFor(t.align), t.text).size();
    }

    double naturalWidth(const Text& t) const
    {
        return QFontMetricsF(fontOf(t.font), device_).horizontalAdvance(t.text);
    }

    // Finds the width a column needs when nothing wraps, capped at the limit. A row counts label,
    // spacing and value: 40 pt and 30 pt give 40 + 6 + 30 = 76 pt. Tables, boxes and nested
    // columns fill whatever width they are given, so one of them makes the answer the whole limit.
    double naturalWidth(const PdfColumn& column, double limit) const
    {
        double widest = 0;
        for (const Item& item : column.items()) {
            if (const auto* t = std::get_if<PdfColumn::TextItem>(&item))
                widest = std::max(widest, naturalWidth(t->text));
            else if (const auto* r = std::get_if<PdfColumn::RowItem>(&item))
                widest = std::max(widest, naturalWidth(r->left) + units(kRowSpacingPt) + naturalWidth(r->right));
            else if (!std::holds_alternative<PdfColumn::GapItem>(item) &&
                     !std::holds_alternative<PdfColumn::DividerItem>(item))
                return limit;
        }
        return std::min(widest, limit);
    }

    // The value gets its unwrapped width up to 60% of the row, and the label the rest. In a 200 pt
    // row, a 150 pt value is cut to 120 pt and wraps, leaving 200 - 120 - 6 = 74 pt for the label.
    double rowValueWidth(const PdfColumn::RowItem& r, double width) const
    {
        return std::min(naturalWidth(r.right), width * 0.6);
    }

    double tableRowHeight(const TableRow& row, double width) const
    {
        const PdfColumn::Table& t = *row.table;
        const std::vector<double> widths = columnWidths(t, width);
        double tallest = 0;
        // Cells without a matching ratio are ignored, here and when painting; a short row leaves
        // its last columns blank.
        for (size_t i = 0; i < row.cells->size() && i < widths.size(); ++i)
            tallest = std::max(tallest, textSize((*row.cells)[i], widths[i] - 2 * units(t.padding)).height());
        return tallest + 2 * units(t.padding);
    }

    // Ratios need not add up to 1: 3, 1, 1 over 500 pt give 300, 100 and 100 pt. If they sum to
    // zero, the columns get zero width instead of a division by zero.
    static std::vector<double> columnWidths(const PdfColumn::Table& t, double width)
    {
        const double total = std::accumulate(t.ratios.begin(), t.ratios.end(), 0.0);
        std::vector<double> widths;
        for (double r : t.ratios)
            widths.push_back(total > 0 ? width * r / total : 0);
        return widths;
    }

    // Must return what paint() uses up for the same item and width, since the callers place the
    // next block by this number.
    double height(const Item& item, double width) const
    {
        if (const auto* t = std::get_if<PdfColumn::TextItem>(&item))
            return units(t->padTop) + textSize(t->text, width).height() + units(t->padBottom);
        if (const auto* r = std::get_if<PdfColumn::RowItem>(&item)) {
            const double valueWidth = rowValueWidth(*r, width);
            // In a very narrow row the spacing can exceed what the value leaves; the floor keeps
            // the wrapping width positive.
            const double labelWidth = std::max(1.0, width - valueWidth - units(kRowSpacingPt));
            return units(r->padTop) +
                   std::max(textSize(r->left, labelWidth).height(), textSize(r->right, valueWidth).height()) +
                   units(r->padBottom);
        }
        if (const auto* g = std::get_if<PdfColumn::GapItem>(&item))
            return units(g->height);
        // A divider is never lower than its rule is thick, so the rule stays inside its own block.
        if (const auto* d = std::get_if<PdfColumn::DividerItem>(&item))
            return units(std::max(d->height, d->thickness));
        if (const auto* tb = std::get_if<PdfColumn::TableItem>(&item)) {
            double h = 0;
            for (const TableRow& row : tableRows(tb->table))
                h += tableRowHeight(row, width);
            return h;
        }
        if (const auto* b = std::get_if<PdfColumn::BoxItem>(&item))
            return columnHeight(*b->content, width - 2 * units(b->padding)) + 2 * units(b->padding);
        if (const auto* s = std::get_if<PdfColumn::SplitItem>(&item)) {
            // The right side takes its natural width, at most half; the left side wraps in what
            // remains after the spacing.
            const double rightWidth = naturalWidth(*s->right, width / 2);
            return std::max(columnHeight(*s->left, width - rightWidth - units(kRowSpacingPt)),
                            columnHeight(*s->right, rightWidth));
        }
        if (const auto* rb = std::get_if<PdfColumn::RightBlockItem>(&item))
            return columnHeight(*rb->content, std::min(width, units(rb->width)));
        return 0;
    }

    double columnHeight(const PdfColumn& column, double width) const
    {
        double h = 0;
        for (const Item& item : column.items())
            h += height(item, width);
        return h;
    }

    // Puts the header, if there is one, before the body rows and marks the two ends. A table with
    // a single row gets both marks and so both outer rules; an empty table gives no rows and no
    // height.
    static std::vector<TableRow> tableRows(const PdfColumn::Table& t)
    {
        std::vector<TableRow> rows;
        if (!t.header.empty())
            rows.push_back({&t, &t.header, true, false, false});
        for (const auto& cells : t.rows)
            rows.push_back({&t, &cells, false, false, false});
        if (!rows.empty()) {
            rows.front().first = true;
            rows.back().last = true;
        }
        return rows;
    }

    // ---- painting ----

    void paintText(QPainter& p, const Text& t, const QRectF& area) const
    {
        p.setFont(fontOf(t.font));
        p.setPen(t.font.color);
        p.drawText(area, flagsFor(t.align), t.text);
    }

    // The rule is centred on y, so half its thickness lies on each side: a 0.5 pt rule at a row's
    // top edge reaches 0.25 pt above it. It adds no height to the row.
    void rule(QPainter& p, double y, double x, double width, double thicknessPt, const QColor& color) const
    {
        if (thicknessPt <= 0)
            return;
        p.fillRect(QRectF(x, y - units(thicknessPt) / 2, width, units(thicknessPt)), color);
    }

    void paintTableRow(QPainter& p, const TableRow& row, const QRectF& area) const
    {
        const PdfColumn::Table& t = *row.table;
        // The background goes first, or it would cover the texts and rules.
        if (row.header && t.headerBackground.alpha() > 0)
            p.fillRect(area, t.headerBackground);
        const std::vector<double> widths = columnWidths(t, area.width());
        double x = area.left();
        for (size_t i = 0; i < row.cells->size() && i < widths.size(); ++i) {
            const QRectF cell(x + units(t.padding), area.top() + units(t.padding), widths[i] - 2 * units(t.padding),
                              area.height() - 2 * units(t.padding));
            paintText(p, (*row.cells)[i], cell);
            x += widths[i];
        }
        // Each row draws the rule above itself and only the last one also draws below, so no rule
        // between rows is drawn twice.
        if (row.first)
            rule(p, area.top(), area.left(), area.width(), t.outerRule, t.outerColor);
        else
            rule(p, area.top(), area.left(), area.width(), t.innerRule, t.innerColor);
        if (row.last)
            rule(p, area.bottom(), area.left(), area.width(), t.outerRule, t.outerColor);
    }

    void paint(QPainter& p, const Item& item, const QRectF& area) const
    {
        if (const auto* t = std::get_if<PdfColumn::TextItem>(&item)) {
            paintText(p, t->text, area.adjusted(0, units(t->padTop), 0, -units(t->padBottom)));
        } else if (const auto* r = std::get_if<PdfColumn::RowItem>(&item)) {
            const QRectF inner = area.adjusted(0, units(r->padTop), 0, -units(r->padBottom));
            const double valueWidth = rowValueWidth(*r, inner.width());
            const double labelWidth = std::max(1.0, inner.width() - valueWidth - units(kRowSpacingPt));
            QRectF label(inner.left(), inner.top(), labelWidth, inner.height());
            QRectF value(inner.right() - valueWidth, inner.top(), valueWidth, inner.height());
            // Each side is moved down by half its spare height: a 10 pt label in a 20 pt row
            // starts 5 pt lower. The taller side fills the row and stays where it is.
            if (r->centred) {
                const double lh = textSize(r->left, labelWidth).height();
                const double vh = textSize(r->right, valueWidth).height();
                label.moveTop(inner.top() + (inner.height() - lh) / 2);
                value.moveTop(inner.top() + (inner.height() - vh) / 2);
            }
            paintText(p, r->left, label);
            paintText(p, r->right, value);
        } else if (const auto* d = std::get_if<PdfColumn::DividerItem>(&item)) {
            rule(p, area.center().y(), area.left(), area.width(), d->thickness, d->color);
        } else if (const auto* tb = std::get_if<PdfColumn::TableItem>(&item)) {
            double y = area.top();
            for (const TableRow& row : tableRows(tb->table)) {
                const double h = tableRowHeight(row, area.width());
                paintTableRow(p, row, QRectF(area.left(), y, area.width(), h));
                y += h;
            }
        } else if (const auto* b = std::get_if<PdfColumn::BoxItem>(&item)) {
            // Without a pen the box has no outline; paintText sets its own pen again for the
            // content.
            p.setPen(Qt::NoPen);
            p.setBrush(b->background);
            p.drawRoundedRect(area, units(b->radius), units(b->radius));
            p.setBrush(Qt::NoBrush);
            paintColumn(p, *b->content, area.adjusted(units(b->padding), units(b->padding), -units(b->padding),
                                                      -units(b->padding)));
        } else if (const auto* s = std::get_if<PdfColumn::SplitItem>(&item)) {
            const double rightWidth = naturalWidth(*s->right, area.width() / 2);
            paintColumn(p, *s->left,
                        QRectF(area.left(), area.top(), area.width() - rightWidth - units(kRowSpacingPt), area.height()));
            paintColumn(p, *s->right, QRectF(area.right() - rightWidth, area.top(), rightWidth, area.height()));
        } else if (const auto* rb = std::get_if<PdfColumn::RightBlockItem>(&item)) {
            const double w = std::min(area.width(), units(rb->width));
            paintColumn(p, *rb->content, QRectF(area.right() - w, area.top(), w, area.height()));
        }
    }

    // Stacks the items from the top of the area, measuring each at the area's width. It does not
    // check the bottom edge, so the area must come from columnHeight or height at the same width.
    void paintColumn(QPainter& p, const PdfColumn& column, const QRectF& area) const
    {
        double y = area.top();
        for (const Item& item : column.items()) {
            const double h = height(item, area.width());
            paint(p, item, QRectF(area.left(), y, area.width(), h));
            y += h;
        }
    }

private:
    // Not owned; it must outlive the layout. Metrics are taken against it so that they match its
    // resolution.
    QPaintDevice* device_;
};

// Builds the page from sizes in points, converted to millimetres. The exact match keeps the given
// size from being swapped for a similar standard one, which matters for measured roll lengths.
QPageLayout layoutFor(const DocumentPageFormat& format, double heightPt)
{
    const QPageSize size(QSizeF(format.widthPt / DocumentPageFormat::pointsPerMm, heightPt / DocumentPageFormat::pointsPerMm),
                         QPageSize::Millimeter, format.name, QPageSize::ExactMatch);
    const double m = format.marginPt;
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Point, QMarginsF());
}

} // namespace

QByteArray PdfRenderer::render(const PdfColumn& content, const DocumentPageFormat& format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Merka-POS"));
    writer.setTitle(format.name);
    // A roll is measured on a provisional page of its width, then given the height of its content.
    writer.setPageLayout(layoutFor(format, format.heightPt.value_or(1000.0)));
    Layout layout(&writer);
    // Stays valid after a roll's page is resized below, because only the height changes.
    const double width = writer.pageLayout().paintRectPixels(kResolution).width();
    if (format.isRoll()) {
        const double contentPt = layout.columnHeight(content, width) / kUnitsPerPt;
        // Content of 300 pt with 8 pt margins gives a page of 300 + 16 + 1 = 317 pt; the extra
        // point leaves room for rounding to whole units. The size has to be set before the painter
        // starts, since it cannot change the page being painted.
        writer.setPageLayout(layoutFor(format, contentPt + 2 * format.marginPt + 1.0));
    }
    const double pageHeight = writer.pageLayout().paintRectPixels(kResolution).height();

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    double y = 0;
    // Guards the page breaks: a block taller than a whole page is painted on the page it finds
    // empty, instead of leaving a blank page before it.
    bool pageHasContent = false;
    auto nextPage = [&] {
        writer.newPage();
        y = 0;
        pageHasContent = false;
    };
    for (const Item& item : content.items()) {
        // On a roll the page already fits the content, so the table is painted as one block
        // further down.
        if (const auto* t = std::get_if<PdfColumn::TableItem>(&item); t && !format.isRoll()) {
            // Tables break between rows; a new page repeats the header.
            std::vector<TableRow> rows = Layout::tableRows(t->table);
            std::optional<TableRow> header;
            if (!rows.empty() && rows.front().header)
                header = rows.front();
            for (size_t i = 0; i < rows.size(); ++i) {
                TableRow row = rows[i];
                const double h = layout.tableRowHeight(row, width);
                // With a 700 pt page and y at 690, a 20 pt row would end at 710, so it moves on. A
                // 20 pt header is then repeated at 0, the row is painted at 20, and y ends at 40.
                if (pageHasContent && y + h > pageHeight && !row.header) {
                    nextPage();
                    if (header) {
                        TableRow repeated = *header;
                        repeated.first = true;
                        const double hh = layout.tableRowHeight(repeated, width);
                        layout.paintTableRow(painter, repeated, QRectF(0, y, width, hh));
                        y += hh;
                    }
                    // Below a repeated header the row keeps the thin inner rule; without a header
                    // it opens the page with the outer rule.
                    row.first = !header;
                }
                layout.paintTableRow(painter, row, QRectF(0, y, width, h));
                y += h;
                pageHasContent = true;
            }
            continue;
        }
        const double h = layout.height(item, width);
        if (!format.isRoll() && pageHasContent && y + h > pageHeight)
            nextPage();
        layout.paint(painter, item, QRectF(0, y, width, h));
        y += h;
        // Blocks of zero height do not count as content.
        pageHasContent = pageHasContent || h > 0;
    }
    // Ending the painter makes the writer finish the PDF, so it must come before the bytes are
    // read.
    painter.end();
    buffer.close();
    return buffer.data();
}
