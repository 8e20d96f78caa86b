/*
 * Builds a word-wrapping caption and aligns it to the page again whenever setText changes it.
 */
#include "features/auth/widgets/AuthFieldLabel.h"

#include "core/widgets/ReadingOrder.h"

AuthFieldLabel::AuthFieldLabel(const QString& text, QWidget* parent)
    : PlainLabel(text, parent)
{
    setProperty("authRole", QStringLiteral("fieldLabel"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
    alignToPage(this);
}

// QLabel::setText is not virtual, so callers need this type to get the realignment.
void AuthFieldLabel::setText(const QString& text)
{
    QLabel::setText(text);
    alignToPage(this);
}
