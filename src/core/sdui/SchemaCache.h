#pragma once
// The last page schema the server returned for each view route, so that a page can still be shown when the
// server cannot be reached. The whole cache is one preference value, read once per run and kept in memory;
// every store rewrites it. At most 80 entries are kept: storing an 81st removes the oldest.
//
// Entries belong to one company, user and store: the page passes its API client and the entry's name is
// the client's cache bucket of the route's key, so that another user never sees a page cached for someone
// else.

#include "core/sdui/CachedSchema.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class ApiClient;
class AppPreferences;

class SchemaCache {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char* preferenceKey = "merka_pos.sdui_schema_cache.v1";
    static constexpr int maxEntries = 80;

    explicit SchemaCache(AppPreferences& preferences);

    // Tests move "now" by hand.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The route trimmed; its path alone when it reads as an address with a path (scheme, host, port, query
    // and fragment dropped).
    static QString normalizeKey(const QString& route);

    // None when nothing usable is stored for the route (in `scope`'s bucket when given).
    std::optional<CachedSchema> get(const QString& route, const ApiClient* scope = nullptr);
    // Stores the schema for the route with the current time. Failures are only logged.
    void put(const QString& route, const json::Object& schema, const ApiClient* scope = nullptr);

    // The number of entries held (tests).
    int size();

private:
    static QString entryName(const QString& route, const ApiClient* scope);
    static QDateTime cachedAtOf(const json::Value& entry);
    json::Object& all();

    AppPreferences& preferences_;
    Clock clock_;
    std::optional<json::Object> memory_;
};
