/*
 * Reads one session record from JSON and builds the line of text that describes it.
 */
#include "features/devices/DeviceSessionModel.h"

#include "core/models/RecordJson.h"
#include "core/utils/IsoDateTime.h"

#include <QLocale>
#include <QStringList>

DeviceSessionModel DeviceSessionModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "DeviceSessionModel");
    DeviceSessionModel m;
    m.token = json::strictString(o, "token");
    // The member's default doubles as the fallback, so a record without a name reads "Unknown".
    m.userName = json::strictString(o, "user_name", m.userName);
    m.ip = json::strictOptString(o, "ip");
    m.isImpersonation = json::strictBool(o, "is_impersonation");
    if (const std::optional<QString> started = json::strictOptString(o, "created_at"))
        m.createdAt = IsoDateTime::parse(*started);
    return m;
}

QString DeviceSessionModel::formatStarted(const QDateTime& when)
{
    return QLocale(QLocale::English).toString(when, QStringLiteral("MMM d, yyyy \u00B7 h:mm AP"));
}

QString DeviceSessionModel::subtitle() const
{
    // Only known parts are collected before joining, so a session with just a start time has no
    // leading separator and one with neither gives an empty text.
    QStringList parts;
    if (ip && !ip->isEmpty())
        parts << *ip;
    if (createdAt)
        parts << formatStarted(*createdAt);
    return parts.join(QStringLiteral(" \u00B7 "));
}
