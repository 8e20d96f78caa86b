/*
 * Paints a push button whose icon and caption move together as one centred group. paintEvent lets
 * the style draw the bevel, then places the group inside the style's contents box. contentsBox and
 * iconRoom supply the measurements that both shownCaption and the painting use, so the caption
 * reported is the caption drawn.
 */
#include "core/sdui/widgets/SduiCaptionButton.h"

#include "core/utils/MnemonicText.h"

#include <QStyleOptionButton>
#include <QStylePainter>

SduiCaptionButton::SduiCaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // A push button never shrinks below its caption by default; this one may, down to "…".
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QRect SduiCaptionButton::contentsBox() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

// The gap counts only between an icon and a caption: a 16 px icon takes 20 px beside text and 16
// px alone.
int SduiCaptionButton::iconRoom() const
{
    return icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : kIconGap);
}

QString SduiCaptionButton::shownCaption() const
{
    // A box narrower than the icon would give a negative width, so the room for text stops at 0.
    return fontMetrics().elidedText(readableMnemonic(text()), Qt::ElideRight, std::max(0, contentsBox().width() - iconRoom()));
}

QSize SduiCaptionButton::minimumSizeHint() const
{
    const QSize natural = sizeHint();
    const QFontMetrics metrics = fontMetrics();
    // Swaps the full caption's width for that of "…" and keeps the padding and icon: a natural 120
    // with an 80 px caption and a 10 px "…" gives 50. The smaller value is taken below, because a
    // caption narrower than "…" would otherwise raise the minimum above the natural width.
    const int squeezed = natural.width() - metrics.horizontalAdvance(readableMnemonic(text())) + metrics.horizontalAdvance(QStringLiteral("…"));
    return QSize(std::min(natural.width(), squeezed), natural.height());
}

void SduiCaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect box = contentsBox();
    const QString caption = shownCaption();
    const int captionWidth = fontMetrics().horizontalAdvance(caption);
    const int groupWidth = std::min(box.width(), iconRoom() + captionWidth);
    // Laid out left to right, then mirrored as a whole for a right-to-left page.
    const QRect group(box.left() + (box.width() - groupWidth) / 2, box.top(), groupWidth, box.height());
    int x = group.left();
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QRect iconBox(x, box.top() + (box.height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
        icon().paint(&painter, QStyle::visualRect(layoutDirection(), rect(), iconBox), Qt::AlignCenter, mode);
        x += iconRoom();
    }
    // QRect::right() is left plus width minus 1, hence the + 1 to reach the group's true edge.
    const QRect captionBox(x, box.top(), group.right() + 1 - x, box.height());
    painter.setPen(palette().color(QPalette::ButtonText));
    // The caption keeps its own reading order, so a cut English caption ends in "…" on an Arabic page too.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), captionBox), Qt::AlignCenter | Qt::TextSingleLine, caption);
}
