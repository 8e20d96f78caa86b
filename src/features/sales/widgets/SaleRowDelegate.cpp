/*
 * Draws the rows of the sale list straight from the model, as table rows or as cards depending on
 * table_. paint() finds the sale by its row number and hands over to paintRow() or paintCard();
 * sizeHint() reads the same switch, so the height asked of the list fits what is painted.
 * columns() is static, so the column edges can be worked out without a delegate. Theme colours are
 * fetched at each paint rather than stored.
 */
#include "features/sales/widgets/SaleRowDelegate.h"

#include "core/providers/SignedInCompany.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/sales/SaleDisplay.h"
#include "features/sales/SaleListModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadding = 16;
constexpr char16_t kChevron = 0xe5cc;

const QColor kRed(0xEF, 0x44, 0x44);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// Paid leaves the switch for the last return, so every path yields a colour.
QColor stateColour(SaleDisplay::State state)
{
    switch (state) {
    case SaleDisplay::State::cancelled: return kGrey;
    case SaleDisplay::State::due: return kRed;
    case SaleDisplay::State::paid: break;
    }
    return kGreen;
}

// The colour's dark shade, for text on its own tint.
QColor darkShade(const QColor& colour, bool darkTheme)
{
    // A dark theme goes the other way: the text gets brighter, not darker, to stand out from the
    // tint.
    return darkTheme ? colour.lighter(135) : colour.darker(150);
}

QFont sized(const QFont& base, int pixels, int weight = QFont::Normal)
{
    // Works on a copy, so the family of the view's font is kept and only size and weight change.
    QFont f(base);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Measures with the font the painter holds at that moment, so callers must set the font first.
// Text wider than the rectangle ends in an ellipsis.
void elided(QPainter* p, const QRect& r, const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p->drawText(r, align, p->fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

} // namespace

// The model is held by reference and must outlive the delegate.
SaleRowDelegate::SaleRowDelegate(const SaleListModel& model, CurrencyFormatter money, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), money_(std::move(money))
{
}

// Padding on both sides and the chevron column come off first; the rest is shared by weight, in
// fourteenths. The maximum with 0 keeps a very narrow row from giving negative widths.
std::array<std::pair<int, int>, 6> SaleRowDelegate::columns(int width)
{
    std::array<std::pair<int, int>, 6> out{};
    const int inner = std::max(0, width - 2 * kPadding - chevronWidth);
    int x = kPadding;
    int used = 0;
    for (int i = 0; i < 5; ++i) {
        // Whole-number division rounds down, so the amount column takes whatever is left and the
        // columns end exactly at the chevron. At width 800, inner is 732: the widths are 156, 209,
        // 156 and 104, and the last gets 732 - 625 = 107. The chevron then starts at 748 and ends
        // at 784, the right padding.
        const int w = i == 4 ? inner - used : inner * weights[i] / 14;
        out[size_t(i)] = {x, w};
        x += w;
        used += w;
    }
    out[5] = {x, chevronWidth};
    return out;
}

QSize SaleRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The list gives every row its whole width.
    Q_UNUSED(option);
    // A card asks for 72 + 8 = 80 pixels; paintCard() leaves the lower 8 unpainted as the gap to
    // the next card.
    return QSize(1, table_ ? tableRowHeight : cardHeight + cardGap);
}

void SaleRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The sale is looked up by bare row number, so a row beyond the model's count has to stop
    // here, before saleAt().
    if (!index.isValid() || index.row() >= model_.rowCount())
        return;
    // Pen, brush, font and render hint are changed below; restoring them keeps one row's settings
    // out of the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (table_)
        paintRow(painter, option, index.row());
    else
        paintCard(painter, option, index.row());
    painter->restore();
}

void SaleRowDelegate::paintRow(QPainter* p, const QStyleOptionViewItem& option, int row) const
{
    const SaleModel& sale = model_.saleAt(row);
    const AppTheme theme = currentTheme();
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, theme.colorScheme().surfaceVariant);
    p->setPen(theme.border());
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    const auto cols = columns(r.width());
    // Each cell gives up 8 pixels on its right, so left-aligned texts of neighbouring columns do
    // not touch.
    auto cell = [&](int i) { return QRect(r.left() + cols[size_t(i)].first, r.top(), cols[size_t(i)].second - 8, r.height()); };
    const QFont base = option.font;

    p->setFont(sized(base, 14, QFont::Bold));
    p->setPen(theme.strongText());
    elided(p, cell(0), u'#' + sale.saleNumber);
    p->setFont(sized(base, 14));
    p->setPen(theme.bodyText());
    // A missing name and an empty one both end up as the dash.
    const QString customer = sale.customerName.value_or(QString());
    elided(p, cell(1), customer.isEmpty() ? QStringLiteral("\u2014") : customer);
    p->setFont(sized(base, 12));
    p->setPen(theme.secondaryText());
    elided(p, cell(2), sale.createdAt ? SaleDisplay::instantText(*sale.createdAt) : QStringLiteral("\u2014"));

    // The status pill: the colour at 12 % behind its dark shade.
    const SaleDisplay::State state = SaleDisplay::stateOf(sale, signedInMinorDecimals());
    const QColor colour = stateColour(state);
    p->setFont(sized(base, 12, QFont::DemiBold));
    const QString badge = SaleDisplay::badgeText(state);
    // The extra 20 leaves 10 pixels on each side of the text; the radius of 12 is half the height
    // of 24, which makes the ends round.
    const int badgeWidth = p->fontMetrics().horizontalAdvance(badge) + 20;
    const QRect pill(cell(3).left(), r.center().y() - 12, badgeWidth, 24);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(pill, 12, 12);
    p->setPen(darkShade(colour, theme.brightness() == Brightness::dark));
    p->drawText(pill, Qt::AlignCenter, badge);

    p->setFont(sized(base, 14, QFont::Bold));
    p->setPen(theme.strongText());
    // The amount is right-aligned, so it uses the full column without the 8 pixel trim of cell().
    const QRect amount(r.left() + cols[4].first, r.top(), cols[4].second, r.height());
    elided(p, amount, money_.format(sale.total), Qt::AlignRight | Qt::AlignVCenter);

    // 8 + 20 + 8 fills the 36 pixel column, which centres the icon.
    const QRect chevron(r.left() + cols[5].first + 8, r.center().y() - 10, 20, 20);
    p->drawPixmap(chevron, MaterialIcon::pixmap(kChevron, theme.secondaryText(), 20));
}

void SaleRowDelegate::paintCard(QPainter* p, const QStyleOptionViewItem& option, int row) const
{
    const SaleModel& sale = model_.saleAt(row);
    const AppTheme theme = currentTheme();
    const QRect card = option.rect.adjusted(0, 0, 0, -cardGap);
    QPainterPath path;
    // Moved in by half a pixel so that the one pixel outline falls on whole pixels and stays sharp
    // with antialiasing.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p->setPen(theme.border());
    p->setBrush(option.state & QStyle::State_MouseOver ? theme.colorScheme().surfaceVariant : theme.surface());
    p->drawPath(path);

    const QFont base = option.font;
    const QRect inner = card.adjusted(kPadding, 12, -kPadding, -12);
    // A 72 pixel card less 12 above and below leaves 48, so each of the two text lines gets 24.
    const int half = inner.height() / 2;

    // Right column first: its width bounds the left texts.
    p->setFont(sized(base, 15, QFont::Bold));
    const QString total = money_.format(sale.total);
    QString status;
    QColor statusColour;
    switch (SaleDisplay::stateOf(sale, signedInMinorDecimals())) {
    case SaleDisplay::State::cancelled:
        status = QStringLiteral("Cancelled");
        statusColour = kGrey;
        break;
    case SaleDisplay::State::due:
        status = money_.format(sale.dueAmount) + QStringLiteral(" due");
        statusColour = kRed;
        break;
    case SaleDisplay::State::paid:
        status = QStringLiteral("Paid");
        statusColour = kGreen;
        break;
    }
    // The wider of the two texts plus 4 pixels, but at most half the card, so a long amount cannot
    // push out the left side. With 300 pixels inside and texts of 70 and 90, the right column
    // takes 94 and the left 300 - 94 - 12 = 194.
    const int rightWidth = std::min(inner.width() / 2,
                                    std::max(p->fontMetrics().horizontalAdvance(total),
                                             QFontMetrics(sized(base, 12, QFont::DemiBold)).horizontalAdvance(status)) + 4);
    // QRect::right() is the last pixel inside, hence the + 1 to make both right edges meet.
    const QRect right(inner.right() - rightWidth + 1, inner.top(), rightWidth, inner.height());
    p->setPen(theme.strongText());
    elided(p, QRect(right.left(), right.top(), right.width(), half), total, Qt::AlignRight | Qt::AlignVCenter);
    p->setFont(sized(base, 12, QFont::DemiBold));
    p->setPen(statusColour);
    elided(p, QRect(right.left(), right.top() + half, right.width(), half), status, Qt::AlignRight | Qt::AlignVCenter);

    const QRect left(inner.left(), inner.top(), inner.width() - rightWidth - 12, inner.height());
    p->setFont(sized(base, 15, QFont::Bold));
    p->setPen(theme.strongText());
    elided(p, QRect(left.left(), left.top(), left.width(), half), QStringLiteral("Sale #") + sale.saleNumber);
    // Joining only the parts that exist avoids a stray separator when the date or customer is
    // missing.
    QStringList parts;
    if (sale.createdAt)
        parts << SaleDisplay::instantText(*sale.createdAt);
    if (const QString customer = sale.customerName.value_or(QString()); !customer.isEmpty())
        parts << customer;
    p->setFont(sized(base, 12));
    p->setPen(theme.secondaryText());
    elided(p, QRect(left.left(), left.top() + half, left.width(), half), parts.join(QStringLiteral(" \u00B7 ")));
}
