/*
 * Keeps one signed-in session as JSON text in the preferences store, with a copy in memory for the
 * run. load() answers from that copy and parses the stored text only when there is none. save()
 * replaces the copy before it writes, so a refused write still leaves the new session to later
 * loads.
 */
#include "core/storage/SessionCache.h"

#include "core/storage/AppPreferences.h"

#include <QDebug>

namespace {

void logCacheError(const char* method, const QString& error)
{
    qDebug().noquote() << QStringLiteral("SessionCache.%1 error: %2").arg(QLatin1String(method), error);
}

} // namespace

CachedSession CachedSession::fromJson(const json::Value& value)
{
    // Named, so that `o` has something to refer to until the function ends when the value is no
    // object.
    const json::Object empty;
    const json::Object& o = value.is_object() ? value.get_object() : empty;
    CachedSession s;
    if (const auto* u = o.if_contains("user"); u && u->is_object())
        s.user = UserModel::fromJson(*u);
    const json::Value* c = o.if_contains("company");
    // A stored null is present but no object, so it throws too; only a missing key gets the empty
    // object below.
    if (c && !c->is_object())
        throw json::TypeError("\"company\" of the cached session must be a JSON object");
    s.company = CompanyModel::fromJson(c ? *c : json::Value(json::Object{}));
    const QString saved = json::readString(o, "saved_at");
    s.savedAt = QDateTime::fromString(saved, Qt::ISODateWithMs);
    if (!s.savedAt.isValid())
        s.savedAt = QDateTime::currentDateTime();
    return s;
}

json::Object CachedSession::toJson() const
{
    json::Object o;
    o["user"] = user ? json::Value(user->toJson()) : json::Value(nullptr);
    o["company"] = company.toJson();
    o["saved_at"] = json::toJsonString(savedAt.toString(Qt::ISODateWithMs));
    return o;
}

SessionCache::SessionCache(AppPreferences& preferences) : preferences_(preferences) {}

QCoro::Task<std::optional<CachedSession>> SessionCache::load()
{
    // Copies: QCoro 0.8 moves from any non-const lvalue named in co_return, which would empty held_.
    if (held_)
        co_return std::optional<CachedSession>(held_);
    const auto text = preferences_.readText(QString::fromLatin1(key));
    if (!text || text->isEmpty())
        co_return std::nullopt;
    try {
        const json::Value decoded = json::parse(*text);
        // Without this check fromJson() would take `[]` for an empty object and give a session
        // without a user.
        if (!decoded.is_object())
            co_return std::nullopt;
        // Set only once fromJson() has returned: if it throws, nothing is held and the next load()
        // reads the store again.
        held_ = CachedSession::fromJson(decoded);
        co_return std::optional<CachedSession>(held_);
    } catch (const std::exception& e) {
        logCacheError("load", QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> SessionCache::save(CompanyModel company, std::optional<UserModel> user)
{
    CachedSession s;
    s.company = std::move(company);
    s.user = std::move(user);
    s.savedAt = QDateTime::currentDateTime();
    held_ = s; // kept for the run even when the store refuses the write
    try {
        if (!preferences_.writeText(QString::fromLatin1(key), json::writeString(s.toJson())))
            logCacheError("save", QStringLiteral("the preferences store refused the write"));
    } catch (const std::exception& e) {
        logCacheError("save", QString::fromUtf8(e.what()));
    }
    co_return;
}

QCoro::Task<void> SessionCache::clear()
{
    // Dropped first, as load() would otherwise go on answering from memory.
    held_.reset();
    if (!preferences_.remove(QString::fromLatin1(key)))
        logCacheError("clear", QStringLiteral("the preferences store refused the removal"));
    co_return;
}
