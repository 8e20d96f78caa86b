/*
 * Paints catalog tiles from SduiCatalogModel rows into cells of one fixed size. For each tile,
 * paint lays out the name first, since its line count decides how much height is left for the
 * picture, and then draws picture, name, price and stock note downwards. Laid-out texts come from
 * two caches that the const paint path fills as it goes. The theme and cell size are kept copies,
 * so the owner has to set them before a repaint can show a change.
 */
#include "core/widgets/sdui/SduiProductCard.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/sdui/SduiCatalogModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

SduiProductCard::SduiProductCard(CurrencyFormatter money, QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent), money_(std::move(money)), theme_(currentTheme()), image_(view)
{
}

QFont SduiProductCard::sized(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QRect SduiProductCard::cardRect(const QRect& cell, Qt::LayoutDirection direction)
{
    // A 200 x 240 cell holds a 188 x 228 card, which starts 12 px further right when the direction
    // is right to left.
    return direction == Qt::RightToLeft ? cell.adjusted(gap, 0, 0, -gap) : cell.adjusted(0, 0, -gap, -gap);
}

QStringList SduiProductCard::nameLines(const QString& name, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // A width of 0 or less leaves nothing to wrap into, so the name comes back whole, as does one
    // that fits on a line.
    if (width <= 0 || metrics.horizontalAdvance(name) <= width)
        return {name};
    QTextLayout layout(name, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // Setting the width is what breaks the line, so textStart and textLength mean something only
    // after this call. Only the first break is taken from the layout; everything after it becomes
    // the second line and is elided there.
    first.setLineWidth(width);
    const QString head = name.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = name.mid(first.textStart() + first.textLength()).trimmed();
    layout.endLayout();
    // Nothing follows the first line when, for instance, the name is a single word wider than the
    // tile; that word is then elided on one line.
    if (rest.isEmpty())
        return {metrics.elidedText(head, Qt::ElideRight, width)};
    return {head, metrics.elidedText(rest, Qt::ElideRight, width)};
}

void SduiProductCard::paintCard(QPainter* painter, const QRect& card, const AppTheme& theme, bool hovered)
{
    QPainterPath shape;
    // The half-pixel inset puts the centre of the 1 px border on pixel centres, so the line stays
    // sharp and inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(shape, theme.surface());
    if (hovered) {
        QColor hover = theme.colorScheme().primary;
        hover.setAlphaF(0.06f);
        painter->fillPath(shape, hover);
    }
    painter->setPen(QPen(theme.border(), 1));
    painter->drawPath(shape);
}

QSize SduiProductCard::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The size does not depend on the product or the option, so a long name takes height from the
    // picture and never from the grid.
    return cell_;
}

const SduiProductCard::NameBlock& SduiProductCard::nameBlock(const QString& name, const QFont& font, int width) const
{
    // The width is part of the key because it moves the line break, so a resized grid gets new
    // entries. Colour is left out, since the pen is applied only when the text is drawn.
    const QString key = font.key() + u'\x1f' + QString::number(width) + u'\x1f' + name;
    if (const NameBlock* kept = names_.object(key))
        return *kept;
    auto* block = new NameBlock;
    for (const QString& line : nameLines(name, font, width)) {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        // Lays the line out now for this font. The painter must have the same font set when it
        // draws the text, or Qt lays it out again.
        text.prepare(QTransform(), font);
        block->lines.push_back(std::move(text));
    }
    // The cache owns the block from here on and may evict older ones. The returned reference holds
    // only until a later insert into names_, which is why paint asks for one name block per tile;
    // staticText fills the other cache and cannot disturb it.
    names_.insert(key, block);
    return *names_.object(key);
}

const QStaticText& SduiProductCard::staticText(const QString& value, const QFont& font) const
{
    const QString key = font.key() + u'\x1f' + value;
    if (const QStaticText* kept = texts_.object(key))
        return *kept;
    auto* text = new QStaticText(value);
    text->setTextFormat(Qt::PlainText);
    text->prepare(QTransform(), font);
    texts_.insert(key, text);
    return *texts_.object(key);
}

void SduiProductCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SduiCatalogModel*>(index.model());
    // The cast gives null for any other model class, a proxy included, and the tile then stays
    // unpainted.
    if (!model || index.row() >= model->rowCount())
        return;
    const ProductModel& product = model->productAt(index.row());
    const AppTheme& theme = theme_;
    const QRect card = cardRect(option.rect, option.direction);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Products without stock are not enabled by the model's flags, so they get no hover tint.
    paintCard(painter, card, theme, (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled));

    const QRect inner = card.adjusted(12, 12, -12, -12);
    const QFont nameFont = sized(option.font, 13, QFont::DemiBold);
    const QFont priceFont = sized(option.font, 13, QFont::Bold);
    const QFont noteFont = sized(option.font, 11, QFont::Normal);
    const QList<QStaticText>& lines = nameBlock(product.name, nameFont, inner.width()).lines;
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics priceMetrics(priceFont);
    const int lineHeight = nameMetrics.lineSpacing();
    const int nameHeight = lineHeight * int(lines.size());
    const int priceHeight = priceMetrics.height();
    // With the default 200 x 240 cell the inner box is 164 x 204. Two name lines of 16 px and a 16
    // px price leave 204 - 8 - 32 - 4 - 16 = 144 px for the picture; the floor of 0 covers cells
    // too small for their text.
    const int imageHeight = std::max(0, inner.height() - 8 - nameHeight - 4 - priceHeight);
    const QRect imageRect(inner.left(), inner.top(), inner.width(), imageHeight);
    image_.paint(painter, imageRect, product, 8, 28);

    // Each text sits at the start of its row, centred in the row's height, as drawText would place it.
    auto centred = [](int top, int rowHeight, const QFontMetrics& metrics) {
        return top + (rowHeight - metrics.height()) / 2;
    };
    painter->setFont(nameFont);
    painter->setPen(theme.strongText());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get past the picture
    // before the 8 px space. This 8 and the 4 below are the ones taken off in imageHeight, and
    // they must change together.
    int y = imageRect.bottom() + 1 + 8;
    for (const QStaticText& line : lines) {
        painter->drawStaticText(QPointF(inner.left(), centred(y, lineHeight, nameMetrics)), line);
        y += lineHeight;
    }
    y += 4;
    painter->setFont(priceFont);
    painter->setPen(theme.colorScheme().primary);
    painter->drawStaticText(QPointF(inner.left(), y), staticText(money_.format(product.salePrice), priceFont));
    if (const std::optional<SduiCatalogModel::StockNote> note = SduiCatalogModel::stockNote(product)) {
        const QFontMetrics noteMetrics(noteFont);
        const QStaticText& text = staticText(note->text, noteFont);
        painter->setFont(noteFont);
        painter->setPen(note->colour);
        // Static text is placed by its top left corner, so its width is taken off the edge just
        // past inner.right(). The smaller note is centred within the price's height to share its
        // row.
        painter->drawStaticText(QPointF(inner.right() + 1 - text.size().width(), centred(y, priceHeight, noteMetrics)), text);
    }
    painter->restore();
}
