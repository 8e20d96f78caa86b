#include "core/utils/PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped and wrapped in a paragraph: the result still counts as markup (so Qt does not show the entities
    // themselves), and line breaks stay line breaks.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
