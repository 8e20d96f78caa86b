#pragma once

#include <QHash>
#include <QString>

namespace l10n {

// Overrides of the built-in interface texts, per language code, consulted before every other source.
// Nothing in the client fills it today; it is the place where a later text source (or a test) replaces a
// built-in text without touching the tables.
//
// Not to be confused with ::TranslationsCache, the cache of server-delivered strings: this one is only
// read by AppLocalizations and addresses languages by their exact code.
class TranslationsCache {
public:
    using Strings = QHash<QString, QString>;

    static TranslationsCache& instance();

    // The overrides stored under exactly this code, or an empty map.
    Strings forLocale(const QString& code) const { return strings_.value(code); }

    void put(const QString& code, const Strings& strings) { strings_.insert(code, strings); }
    void clear() { strings_.clear(); }

private:
    QHash<QString, Strings> strings_;
};

} // namespace l10n
