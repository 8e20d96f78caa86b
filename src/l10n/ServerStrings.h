#pragma once

#include <QHash>
#include <QString>

namespace l10n {

// The texts the server delivered, per language under its normalised code ("pt", never "pt-BR"). The
// translations cache of the core (::TranslationsCache) fills and empties this, and keeps it in the
// preferences; the lookups of this layer (the landing texts) read it here, below the core.
class ServerStrings {
public:
    using Strings = QHash<QString, QString>;

    static ServerStrings& instance();

    // The strings held for the language, or an empty map.
    Strings forLanguage(const QString& code) const { return strings_.value(code); }
    bool holds(const QString& code) const { return strings_.contains(code); }

    void put(const QString& code, const Strings& strings) { strings_.insert(code, strings); }
    void clear() { strings_.clear(); }

private:
    QHash<QString, Strings> strings_;
};

} // namespace l10n
