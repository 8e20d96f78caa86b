/*
 * Keeps the hint of a centred line edit visible while it is focused and empty, by painting it over
 * Qt's own output.
 */
#include "features/auth/widgets/AuthCodeField.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

AuthCodeField::AuthCodeField(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

void AuthCodeField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // Unfocused, Qt draws the hint itself.
    if (!text().isEmpty() || !hasFocus() || placeholderText().isEmpty())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Leaving out the text margins centres the hint in the area where typed text appears.
    const QRect box = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(box, Qt::AlignCenter, placeholderText());
}
