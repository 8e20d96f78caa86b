/*
 * Moves server texts between the process-wide l10n::ServerStrings, which answers lookups, the
 * versions_ map beside it, and the storage behind reader_ and writer_. loadFromDisk() fills the
 * two in memory from a stored entry; applyFetched() overwrites them from a server answer and then
 * writes the entry back. Both work on the normalised language code, so memory and storage agree on
 * the key.
 */
#include "core/services/TranslationsCache.h"

#include "core/storage/AppPreferences.h"
#include "l10n/AppLocale.h"
#include "l10n/ServerStrings.h"

#include <QDebug>

#include <exception>

TranslationsCache& TranslationsCache::instance()
{
    static TranslationsCache cache;
    return cache;
}

QString TranslationsCache::preferenceKey(const QString& language)
{
    return QStringLiteral("merka_pos.translations.v2.") + AppLocale::normalizeLanguage(language);
}

void TranslationsCache::setStorage(Reader reader, Writer writer)
{
    reader_ = std::move(reader);
    writer_ = std::move(writer);
}

void TranslationsCache::usePreferences(AppPreferences& preferences)
{
    // The wrapper never throws and gives none for a failed read, which the cache holds as an empty map.
    setStorage(
        [&preferences](const QString& key) { return preferences.readText(key, "TranslationsCache.loadFromDisk"); },
        [&preferences](const QString& key, const QString& value) {
            preferences.writeText(key, value, "TranslationsCache.applyFetched");
        });
}

TranslationsCache::Strings TranslationsCache::forLocale(const QString& language) const
{
    return l10n::ServerStrings::instance().forLanguage(AppLocale::normalizeLanguage(language));
}

std::optional<QString> TranslationsCache::version(const QString& language) const
{
    const auto it = versions_.constFind(AppLocale::normalizeLanguage(language));
    if (it == versions_.constEnd())
        return std::nullopt;
    return *it;
}

void TranslationsCache::loadFromDisk(const QString& language)
{
    const QString code = AppLocale::normalizeLanguage(language);
    l10n::ServerStrings& held = l10n::ServerStrings::instance();
    // Texts already held may come from applyFetched() and be newer than the stored ones, so they
    // must not be overwritten. Without a reader nothing is put, which leaves the language open to
    // a load once storage is set.
    if (held.holds(code) || !reader_)
        return;

    try {
        const std::optional<QString> stored = reader_(preferenceKey(code));
        if (!stored) {
            held.put(code, {});
            return;
        }
        const json::Value decoded = json::parse(*stored);
        const json::Object* entry = json::asObject(decoded);
        if (!entry)
            return;

        // Older entries hold the plain key -> text object without the version wrapper.
        const json::Object* map = json::asObject(entry->if_contains("strings"));
        // An entry such as {"menu.home":"Home"} has no "strings" object, so the entry itself
        // serves as the map.
        if (!map)
            map = entry;

        Strings loaded;
        loaded.reserve(static_cast<qsizetype>(map->size()));
        for (const auto& member : *map)
            loaded.insert(json::toQString(member.key()), json::textForm(member.value()));
        held.put(code, loaded);

        // applyFetched() writes null when no version is known; such an entry leaves versions_
        // untouched, so version() still gives none.
        if (const json::Value* version = entry->if_contains("version")) {
            const QString text = json::textForm(*version);
            if (!version->is_null() && !text.isEmpty())
                versions_.insert(code, text);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "TranslationsCache.loadFromDisk error:" << error.what();
        // Reached by a throwing reader as well as by malformed JSON; the empty map keeps later
        // calls from trying the same entry again.
        held.put(code, {});
    }
}

void TranslationsCache::applyFetched(const QString& language, const json::Object& strings,
                                     const std::optional<QString>& version)
{
    const QString code = AppLocale::normalizeLanguage(language);

    Strings fetched;
    json::Object asText;
    fetched.reserve(static_cast<qsizetype>(strings.size()));
    for (const auto& member : strings) {
        const QString text = json::textForm(member.value());
        fetched.insert(json::toQString(member.key()), text);
        // The text form is stored, not the original JSON value, so a later load yields the same
        // strings as this fetch.
        asText[member.key()] = json::str(text);
    }
    // Memory first: a lookup made while the preference is being written already sees the new texts.
    l10n::ServerStrings::instance().put(code, fetched);
    if (version && !version->isEmpty())
        versions_.insert(code, *version);

    if (!writer_)
        return;
    json::Object entry;
    const auto held = versions_.constFind(code);
    // Taken from versions_ and not from the parameter: if "7" is held and this answer brings no
    // version, the entry is written with "7" again.
    entry["version"] = held == versions_.constEnd() ? json::Value(nullptr) : json::str(*held);
    entry["strings"] = std::move(asText);
    try {
        writer_(preferenceKey(code), json::writeString(entry));
    } catch (const std::exception& error) {
        qDebug().noquote() << "TranslationsCache.applyFetched error:" << error.what();
    }
}

void TranslationsCache::clear()
{
    l10n::ServerStrings::instance().clear();
    versions_.clear();
    // With the storage dropped too, setStorage() or usePreferences() has to come before the next
    // load can read anything.
    reader_ = {};
    writer_ = {};
}
