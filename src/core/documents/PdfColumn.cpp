/*
 * Collects the blocks of a printed page and reads their texts back. Each builder call appends one
 * item and returns the column, so calls chain and their order is the order on the page. Nothing is
 * measured here: sizes stay in points until PdfRenderer walks the items. Nested columns are held
 * through shared const pointers, so copies of a column share that content and it stays fixed once
 * added.
 */
#include "core/documents/PdfColumn.h"

#include <QStringList>

PdfColumn& PdfColumn::text(const QString& text, Font font, Qt::Alignment align, double padTop, double padBottom)
{
    items_.emplace_back(TextItem{Text{text, font, align}, padTop, padBottom});
    return *this;
}

PdfColumn& PdfColumn::row(Text left, Text right, double padTop, double padBottom, bool centred)
{
    // The caller's alignment of the value is overridden, so wrapped lines of a long value also end
    // at the right edge.
    right.align = Qt::AlignRight;
    items_.emplace_back(RowItem{std::move(left), std::move(right), padTop, padBottom, centred});
    return *this;
}

PdfColumn& PdfColumn::gap(double height)
{
    items_.emplace_back(GapItem{height});
    return *this;
}

PdfColumn& PdfColumn::divider(double thickness, const QColor& color, double height)
{
    items_.emplace_back(DividerItem{thickness, color, height});
    return *this;
}

PdfColumn& PdfColumn::table(Table table)
{
    items_.emplace_back(TableItem{std::move(table)});
    return *this;
}

PdfColumn& PdfColumn::box(PdfColumn content, double padding, const QColor& background, double radius)
{
    // A column cannot hold itself by value inside its own item variant, hence the pointer.
    items_.emplace_back(BoxItem{std::make_shared<const PdfColumn>(std::move(content)), padding, background, radius});
    return *this;
}

PdfColumn& PdfColumn::split(PdfColumn left, PdfColumn right)
{
    items_.emplace_back(SplitItem{std::make_shared<const PdfColumn>(std::move(left)),
                                  std::make_shared<const PdfColumn>(std::move(right))});
    return *this;
}

PdfColumn& PdfColumn::rightBlock(double width, PdfColumn content)
{
    items_.emplace_back(RightBlockItem{width, std::make_shared<const PdfColumn>(std::move(content))});
    return *this;
}

QStringList PdfColumn::texts() const
{
    QStringList out;
    for (const Item& item : items_) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            out << t->text.text;
        } else if (const auto* r = std::get_if<RowItem>(&item)) {
            out << r->left.text << r->right.text;
        } else if (const auto* table = std::get_if<TableItem>(&item)) {
            for (const Text& cell : table->table.header)
                out << cell.text;
            for (const auto& row : table->table.rows)
                for (const Text& cell : row)
                    out << cell.text;
        } else if (const auto* box = std::get_if<BoxItem>(&item)) {
            // Nested columns are read depth first at their place in the order; gaps and dividers
            // add nothing.
            out << box->content->texts();
        } else if (const auto* split = std::get_if<SplitItem>(&item)) {
            out << split->left->texts() << split->right->texts();
        } else if (const auto* block = std::get_if<RightBlockItem>(&item)) {
            out << block->content->texts();
        }
    }
    return out;
}
