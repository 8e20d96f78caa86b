/*
 * Reads one recent customer and derives the initials shown for it. The id accepts any JSON value
 * in its text form, while the name, detail and time must be texts.
 */
#include "core/models/RecentContactEntry.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

#include <QRegularExpression>

RecentContactEntry RecentContactEntry::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "RecentContactEntry");
    RecentContactEntry e;
    // An id sent as the number 42 becomes "42"; a null or missing one leaves the string empty.
    e.id = RecordJson::readText(o, "id").value_or(QString());
    e.name = json::strictString(o, "name", QStringLiteral("Customer"));
    e.detail = json::strictString(o, "detail");
    e.time = json::strictString(o, "time");
    return e;
}

QString RecentContactEntry::initials() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    // A name that is empty or only blanks ends here, which keeps first() and last() below from
    // being called on an empty list.
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words.first().left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}
