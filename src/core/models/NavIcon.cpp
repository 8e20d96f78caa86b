/*
 * Picks the icon of a navigation record and puts it into one text form, a name or "0x" and a code
 * point. An object under the icon key settles the matter: without a name or code point it gives
 * the fallback, and the record's own code point is not consulted.
 */
#include "core/models/NavIcon.h"

#include "core/models/RecordJson.h"

QString NavIcon::codePointText(const json::Value& codePoint)
{
    if (codePoint.is_int64()) {
        const qint64 v = codePoint.get_int64();
        // Negated as unsigned, so the smallest qint64 does not overflow; -255 gives "0x-ff".
        return v < 0 ? QStringLiteral("0x-") + QString::number(-quint64(v), 16)
                     : QStringLiteral("0x") + QString::number(v, 16);
    }
    if (codePoint.is_uint64())
        return QStringLiteral("0x") + QString::number(codePoint.get_uint64(), 16);
    return QStringLiteral("0x") + RecordJson::text(codePoint).value_or(QString());
}

QString NavIcon::read(const json::Object& record, const QString& fallback)
{
    if (const json::Value* icon = json::find(record, {"icon_name", "icon"})) {
        if (icon->is_string() && !icon->get_string().empty())
            return json::toQString(icon->get_string());
        if (const json::Object* described = icon->if_object()) {
            const QString name = RecordJson::readText(*described, "name", QString());
            if (!name.isEmpty())
                return name;
            const json::Value* codePoint = json::find(*described, "code_point");
            return codePoint ? codePointText(*codePoint) : fallback;
        }
    }
    const json::Value* codePoint = json::find(record, {"code_point", "icon_code"});
    return codePoint ? codePointText(*codePoint) : fallback;
}
