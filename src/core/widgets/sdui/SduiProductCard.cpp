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
    return direction == Qt::RightToLeft ? cell.adjusted(gap, 0, 0, -gap) : cell.adjusted(0, 0, -gap, -gap);
}

QStringList SduiProductCard::nameLines(const QString& name, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    if (width <= 0 || metrics.horizontalAdvance(name) <= width)
        return {name};
    QTextLayout layout(name, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    const QString head = name.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = name.mid(first.textStart() + first.textLength()).trimmed();
    layout.endLayout();
    if (rest.isEmpty())
        return {metrics.elidedText(head, Qt::ElideRight, width)};
    return {head, metrics.elidedText(rest, Qt::ElideRight, width)};
}

void SduiProductCard::paintCard(QPainter* painter, const QRect& card, const AppTheme& theme, bool hovered)
{
    QPainterPath shape;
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
    return cell_;
}

void SduiProductCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SduiCatalogModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const ProductModel& product = model->productAt(index.row());
    const AppTheme& theme = theme_;
    const QRect card = cardRect(option.rect, option.direction);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCard(painter, card, theme, (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled));

    const QRect inner = card.adjusted(12, 12, -12, -12);
    const QFont nameFont = sized(option.font, 13, QFont::DemiBold);
    const QFont priceFont = sized(option.font, 13, QFont::Bold);
    const QFont noteFont = sized(option.font, 11, QFont::Normal);
    const QStringList lines = nameLines(product.name, nameFont, inner.width());
    const int nameHeight = QFontMetrics(nameFont).lineSpacing() * int(lines.size());
    const int priceHeight = QFontMetrics(priceFont).height();
    const int imageHeight = std::max(0, inner.height() - 8 - nameHeight - 4 - priceHeight);
    const QRect imageRect(inner.left(), inner.top(), inner.width(), imageHeight);
    image_.paint(painter, imageRect, product, 8, 28);

    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    painter->setFont(nameFont);
    painter->setPen(theme.strongText());
    int y = imageRect.bottom() + 1 + 8;
    const int lineHeight = QFontMetrics(nameFont).lineSpacing();
    for (const QString& line : lines) {
        painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), leading, line);
        y += lineHeight;
    }
    y += 4;
    const QRect priceRow(inner.left(), y, inner.width(), priceHeight);
    painter->setFont(priceFont);
    painter->setPen(theme.colorScheme().primary);
    painter->drawText(priceRow, leading, money_.format(product.salePrice));
    if (const std::optional<SduiCatalogModel::StockNote> note = SduiCatalogModel::stockNote(product)) {
        painter->setFont(noteFont);
        painter->setPen(note->colour);
        painter->drawText(priceRow, Qt::AlignRight | Qt::AlignVCenter, note->text);
    }
    painter->restore();
}
