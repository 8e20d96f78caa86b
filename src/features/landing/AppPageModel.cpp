/*
 * Builds a page from its JSON object and turns its update time into a display date. fromJson() is
 * lenient with the id but lets the errors of the strict text readers pass to the caller.
 * formatUpdatedAt() works on the raw text kept in updatedAt, which is not checked while reading.
 */
#include "features/landing/AppPageModel.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

AppPageModel AppPageModel::fromJson(const json::Object& object)
{
    AppPageModel page;
    if (const json::Value* id = json::find(object, "id")) {
        if (id->is_int64())
            page.id = id->as_int64();
        else if (id->is_uint64())
            page.id = qint64(id->as_uint64());
        else {
            // A text such as " 42 " gives 42, while "abc" gives 0.
            bool ok = false;
            const qint64 parsed = json::textForm(*id).trimmed().toLongLong(&ok);
            page.id = ok ? parsed : 0;
        }
    }
    page.title = json::strictString(object, "title");
    page.slug = json::strictString(object, "slug");
    page.content = json::strictString(object, "content");
    page.metaDescription = json::strictOptString(object, "meta_description");
    page.url = json::strictOptString(object, "url");
    page.updatedAt = json::strictOptString(object, "updated_at");
    return page;
}

QString AppPageModel::formatUpdatedAt(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDate date;
    // The length test keeps this branch to plain dates, which have no time or zone to convert.
    if (QDate::fromString(trimmed, Qt::ISODate).isValid() && trimmed.size() == 10) {
        date = QDate::fromString(trimmed, Qt::ISODate);
    } else {
        QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!moment.isValid())
            return text;
        static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}(:?\\d{2})?)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        // Looks only behind the ten characters of the date, so that the "-05" of "2025-03-05" is
        // not taken for an offset. "2025-03-05T23:30:00-02:00" is 01:30 UTC on the next day and
        // gives "06-03-2025"; without the offset it gives "05-03-2025".
        const bool carriesZone = zoned.match(trimmed.mid(10)).hasMatch();
        date = carriesZone ? moment.toUTC().date() : moment.date();
    }
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}
