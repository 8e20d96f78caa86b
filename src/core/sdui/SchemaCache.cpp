/*
 * Keeps page schemas in one JSON object, held in memory and mirrored to a single preference text.
 * Lookups and stores first turn the route into an entry name, then reach the map through all(),
 * which loads it on first use. A store replaces the route's entry, trims the map to its limit and
 * writes all of it back. Each entry it writes is an object with "schema" and "cached_at".
 */
#include "core/sdui/SchemaCache.h"

#include "core/api/ApiClient.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/IsoDateTime.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>
#include <vector>

SchemaCache::SchemaCache(AppPreferences& preferences)
    : preferences_(preferences), clock_([] { return QDateTime::currentDateTime(); })
{
}

QString SchemaCache::normalizeKey(const QString& route)
{
    const QString trimmed = route.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    // A route such as "/sales?page=2" gives "/sales" and so shares the entry of the plain path;
    // "?page=2" has no path and stays as it is.
    if (url.isValid() && !url.path().isEmpty())
        return url.path();
    return trimmed;
}

QString SchemaCache::entryName(const QString& route, const ApiClient* scope)
{
    const QString key = normalizeKey(route);
    // An empty key is returned before any bucket is asked for, because get() and put() take an
    // empty name to mean there is nothing to do.
    if (key.isEmpty() || !scope)
        return key;
    return scope->cacheBucket(key);
}

QDateTime SchemaCache::cachedAtOf(const json::Value& entry)
{
    static const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const json::Object* object = json::asObject(entry);
    if (!object)
        return epoch;
    const std::optional<QString> text = json::readOptString(*object, "cached_at");
    if (!text)
        return epoch;
    return IsoDateTime::parse(*text).value_or(epoch);
}

json::Object& SchemaCache::all()
{
    if (memory_)
        return *memory_;
    // Filled before the read, so a missing, unreadable or non-object text leaves an empty map and
    // is not read again in this run.
    memory_.emplace();
    const std::optional<QString> stored = preferences_.readText(QString::fromLatin1(preferenceKey), "SchemaCache.read");
    if (!stored || stored->isEmpty())
        return *memory_;
    try {
        const json::Value decoded = json::parse(*stored);
        if (decoded.is_object())
            *memory_ = decoded.get_object();
    } catch (const std::exception& e) {
        qDebug().noquote() << "SchemaCache read error:" << e.what();
    }
    return *memory_;
}

std::optional<CachedSchema> SchemaCache::get(const QString& route, const ApiClient* scope)
{
    const QString name = entryName(route, scope);
    if (name.isEmpty())
        return std::nullopt;
    const json::Object& entries = all();
    const auto it = entries.find(json::toJsonString(name));
    if (it == entries.end())
        return std::nullopt;
    const json::Object* entry = json::asObject(it->value());
    const json::Object* schema = entry ? json::asObject(json::find(*entry, "schema")) : nullptr;
    if (!schema)
        return std::nullopt;
    // Hands out a copy of the schema, so a later store cannot change it under the caller.
    return CachedSchema{*schema, cachedAtOf(it->value())};
}

void SchemaCache::put(const QString& route, const json::Object& schema, const ApiClient* scope)
{
    const QString name = entryName(route, scope);
    if (name.isEmpty())
        return;
    try {
        json::Object& entries = all();
        const std::string key = name.toStdString();
        // The newest entry goes last, so that entries stored within one millisecond still leave in the
        // order they came.
        json::eraseKey(entries, key);
        entries[key] = json::Object{{"schema", schema}, {"cached_at", json::toJsonString(AppDatabase::localTimeText(clock_()))}};

        if (entries.size() > std::size_t(maxEntries)) {
            // The keys are copied because erasing members would invalidate views into the map.
            // Entries without a readable time count as the epoch and so sort ahead of later ones.
            // With 81 entries the excess is 1 and only byAge[0] goes.
            std::vector<std::pair<QDateTime, std::string>> byAge;
            byAge.reserve(entries.size());
            for (const auto& member : entries)
                byAge.emplace_back(cachedAtOf(member.value()), std::string(member.key()));
            std::stable_sort(byAge.begin(), byAge.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const std::size_t excess = entries.size() - std::size_t(maxEntries);
            for (std::size_t i = 0; i < excess; ++i)
                json::eraseKey(entries, byAge[i].second);
        }

        // The map in memory has already changed, so after a failed write the new entry still
        // serves for the rest of the run.
        if (!preferences_.writeText(QString::fromLatin1(preferenceKey), json::writeString(entries), "SchemaCache.put"))
            qDebug().noquote() << "SchemaCache.put error: the preference could not be written";
    } catch (const std::exception& e) {
        qDebug().noquote() << "SchemaCache.put error:" << e.what();
    }
}

int SchemaCache::size()
{
    return int(all().size());
}
