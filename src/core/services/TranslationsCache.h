#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class AppPreferences;

// The texts the server delivers per language (menu labels, page texts, the interface keys it chooses to
// translate), with the version the server gave them. Held in memory for lookups and kept in the
// preferences so that the next start has them before the server answers.
//
// Every language code is normalised before it is used (" pt_BR " and "pt-br" both address "pt").
//
// Start-up points the cache at the preferences with usePreferences(); tests may install any reader and
// writer with setStorage(). Until then loadFromDisk() reads nothing and applyFetched() keeps the strings
// in memory only.
class TranslationsCache {
public:
    using Strings = QHash<QString, QString>;
    // Reads the text stored under a preference key, none when nothing is stored. May throw; a failing
    // read counts as an unreadable entry.
    using Reader = std::function<std::optional<QString>(const QString& key)>;
    // Stores a text under a preference key. May throw; the failure is logged, the memory copy stays.
    using Writer = std::function<void(const QString& key, const QString& value)>;

    // The one cache of the run.
    static TranslationsCache& instance();

    // The preference key of a language's entry: "merka_pos.translations.v2.<normalised code>".
    static QString preferenceKey(const QString& language);

    void setStorage(Reader reader, Writer writer);
    // Reads and writes the entries through the preferences wrapper, which must outlive the cache's use.
    void usePreferences(AppPreferences& preferences);

    // The strings held for the language, or an empty map. Never reads the preferences.
    Strings forLocale(const QString& language) const;
    // The version the server gave the language's strings, or none.
    std::optional<QString> version(const QString& language) const;

    // Reads the language's stored entry once per run; a language already held is left alone. An absent
    // entry, or one that cannot be read, is held as an empty map; a stored value that is valid JSON but
    // not an object is not held, so a later call reads it again.
    void loadFromDisk(const QString& language);

    // Replaces the language's strings with those the server delivered (every value taken in its text
    // form) and stores them. An empty or absent version keeps the version held before.
    void applyFetched(const QString& language, const json::Object& strings,
                      const std::optional<QString>& version);

    // Forgets every language and the storage; the next loadFromDisk reads again. For tests.
    void clear();

private:
    // The strings themselves are held one layer down (l10n::ServerStrings), where the lookups that need
    // them stand.
    QHash<QString, QString> versions_;
    Reader reader_;
    Writer writer_;
};
