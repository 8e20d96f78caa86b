/*
 * Separates the direction a text is read in from the side of the page it sits on. alignToPage()
 * records the wanted side as a property on the label, and realignToPage() finds labels by that
 * property and aligns them again. inOwnReadingOrder() works on the string instead of the widget.
 */
#include "core/widgets/ReadingOrder.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTransform>

namespace {

constexpr char kAlignedToPage[] = "alignedToPage";

Qt::LayoutDirection ownDirection(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace

void keepOwnReadingOrder(QWidget* widget, const QString& text)
{
    if (widget)
        widget->setLayoutDirection(ownDirection(text));
}

void alignToPage(QLabel* label, Qt::Alignment side)
{
    if (!label)
        return;
    const Qt::LayoutDirection page =
        label->parentWidget() ? label->parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
    // The logical side is stored, not the resolved left or right, so a later call can resolve it
    // against a changed page direction.
    side &= Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    label->setProperty(kAlignedToPage, int(side));
    label->setLayoutDirection(ownDirection(label->text()));
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    Qt::Alignment horizontal = side;
    // AlignAbsolute stops Qt from mirroring the side by the label's own direction: an English
    // label on a right-to-left page gets a true AlignRight.
    if (side == Qt::AlignLeading)
        horizontal = (page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    else if (side == Qt::AlignTrailing)
        horizontal = (page == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    label->setAlignment(horizontal | vertical);
}

void realignToPage(QWidget* root)
{
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (const QVariant side = label->property(kAlignedToPage); side.isValid())
            alignToPage(label, Qt::Alignment(side.toInt()));
}

QPixmap pointingAlong(const QPixmap& pixmap, Qt::LayoutDirection page)
{
    return page == Qt::RightToLeft ? pixmap.transformed(QTransform::fromScale(-1, 1)) : pixmap;
}

QString inOwnReadingOrder(const QString& text, Qt::LayoutDirection page)
{
    if (text.isEmpty() || ownDirection(text) == page)
        return text;
    constexpr char16_t leftToRightMark = 0x200E;
    constexpr char16_t rightToLeftMark = 0x200F;
    const QChar mark(text.isRightToLeft() ? rightToLeftMark : leftToRightMark);
    // With a mark at both ends, the "?" of "Forgot password?" lies between left-to-right
    // characters and stays last.
    return mark + text + mark;
}
