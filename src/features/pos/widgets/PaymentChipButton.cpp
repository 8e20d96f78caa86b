/*
 * Measures and paints the whole chip by hand on top of QAbstractButton, which supplies the
 * clicking and focus handling. sizeHint and paintEvent build on the same paddings, fonts and
 * two-pixel line gap, so a change to one must be made in the other or text gets cut. Selection is
 * fixed at construction; showing another state takes a new chip.
 */
#include "features/pos/widgets/PaymentChipButton.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/pos/widgets/PaymentTones.h"

#include <QEvent>
#include <QFontDatabase>

#include <algorithm>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kGap = 8;
} // namespace

PaymentChipButton::PaymentChipButton(SduiIconRegistry::Icon icon, const QString& name, std::optional<QString> subline,
                                     bool selected, Look look, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)), subline_(std::move(subline)), selected_(selected), look_(look)
{
    setText(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Screen readers get both lines as one name, for example "Wallet, $25.00".
    setAccessibleName(subline_ ? name + QStringLiteral(", ") + *subline_ : name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PaymentChipButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The fixed size policy makes the layout rely on sizeHint, so it has to be told when the fonts
    // behind that hint change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

QFont PaymentChipButton::nameFont() const
{
    QFont f = font();
    f.setPointSize(look_.namePoints);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont PaymentChipButton::sublineFont() const
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Three points below the name but not under 8: a name of 13 points gives 10, one of 10 points
    // gives 8.
    f.setPointSize(std::max(8, look_.namePoints - 3));
    f.setBold(true);
    return f;
}

QSize PaymentChipButton::sizeHint() const
{
    ensurePolished(); // the style sheet sets the font family
    const QFontMetrics name(nameFont());
    int textWidth = name.horizontalAdvance(text());
    int textHeight = name.height();
    if (subline_) {
        const QFontMetrics sub(sublineFont());
        textWidth = std::max(textWidth, sub.horizontalAdvance(*subline_));
        textHeight += sub.height() + 2;
    }
    // The taller of text and icon decides, with 36 as the minimum: text 17 high beside an 18 pixel
    // icon gives 18 + 16 = 34, raised to 36.
    const int height = std::max(textHeight, look_.iconPixels) + 2 * kPadY;
    // A pixel or two over the rounded advance: elision measures the exact, fractional width.
    return {kPadX + look_.iconPixels + kGap + textWidth + 2 + kPadX, std::max(height, 36)};
}

void PaymentChipButton::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? 1.5 : 1.0;
    // A pen is centred on its path, so the box is pulled in by half the border width; otherwise
    // the outer half of the line would be clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, look_.radius, look_.radius);
    p.fillPath(path, selected_ ? paymentTones::tint(look_.tone, 36) : theme.inputFill());
    p.setPen(QPen(selected_ ? look_.tone : theme.border(), border));
    p.drawPath(path);
    if (hasFocus()) {
        p.setPen(QPen(theme.colorScheme().primary, 1, Qt::DotLine));
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), look_.radius - 2, look_.radius - 2);
    }

    const QColor ink = selected_ ? look_.tone : theme.strongText();
    const QPixmap glyph = MaterialIcon::pixmap(icon_, ink, look_.iconPixels);
    p.drawPixmap(QPointF(kPadX, (height() - look_.iconPixels) / 2.0), glyph);

    const int x = kPadX + look_.iconPixels + kGap;
    const QFontMetrics name(nameFont());
    int textHeight = name.height();
    // Optional because QFontMetrics has no default constructor and metrics are needed only with a
    // second line.
    std::optional<QFontMetrics> sub;
    if (subline_) {
        sub.emplace(sublineFont());
        textHeight += sub->height() + 2;
    }
    // The name and the line under it are centred as one block, so y starts at the top of the pair.
    int y = (height() - textHeight) / 2;
    p.setFont(nameFont());
    p.setPen(ink);
    p.drawText(QRect(x, y, width() - x - kPadX, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
               name.elidedText(text(), Qt::ElideRight, width() - x - kPadX));
    if (subline_) {
        y += name.height() + 2;
        p.setFont(sublineFont());
        p.setPen(paymentTones::green());
        p.drawText(QRect(x, y, width() - x - kPadX, sub->height()), Qt::AlignLeft | Qt::AlignVCenter, *subline_);
    }
}
