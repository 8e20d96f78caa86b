#include "core/sdui/widgets/SduiCaptionButton.h"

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

// The caption as the reader sees it: the text is kept with every "&" doubled (a push button would otherwise
// take it for a shortcut mark), but this button draws its caption itself, where "&&" would show as it is.
static QString readableCaption(const QString& text)
{
    QString caption;
    caption.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        caption += text[i];
    }
    return caption;
}

int SduiCaptionButton::iconRoom() const
{
    return icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : kIconGap);
}

QString SduiCaptionButton::shownCaption() const
{
    return fontMetrics().elidedText(readableCaption(text()), Qt::ElideRight, std::max(0, contentsBox().width() - iconRoom()));
}

QSize SduiCaptionButton::minimumSizeHint() const
{
    const QSize natural = sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int squeezed = natural.width() - metrics.horizontalAdvance(readableCaption(text())) + metrics.horizontalAdvance(QStringLiteral("…"));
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
    const QRect captionBox(x, box.top(), group.right() + 1 - x, box.height());
    painter.setPen(palette().color(QPalette::ButtonText));
    // The caption keeps its own reading order, so a cut English caption ends in "…" on an Arabic page too.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), captionBox), Qt::AlignCenter | Qt::TextSingleLine, caption);
}
