/*
 * Joins number and noun; only exactly 1 takes the singular.
 */
#include "core/utils/CountText.h"

QString countText(qint64 count, const QString& singular, const QString& plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}
