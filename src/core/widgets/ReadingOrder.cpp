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

void alignToPage(QLabel* label)
{
    if (!label)
        return;
    const Qt::LayoutDirection page =
        label->parentWidget() ? label->parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
    label->setProperty(kAlignedToPage, true);
    label->setLayoutDirection(ownDirection(label->text()));
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    const Qt::Alignment leading = page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(leading | Qt::AlignAbsolute | vertical);
}

void realignToPage(QWidget* root)
{
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->property(kAlignedToPage).toBool())
            alignToPage(label);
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
    return text + QChar(text.isRightToLeft() ? rightToLeftMark : leftToRightMark);
}
