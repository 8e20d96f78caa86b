#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The translations of the public landing page's texts. The texts are keyed by their English wording, so
// a text shown in English needs no entry and a text nobody translated is shown in English.
//
// The server-delivered strings of a language come first; the built-in table below them covers twelve
// languages. The client's general text lookup also falls back on this one after its own tables.
class LandingTranslations {
public:
    // The text to show for an English source text in a language ("ar", "pt-BR", " ZH_hans "). An empty
    // text is returned as it is. For English only the server strings can replace the text (even by an
    // empty one); for other languages a blank entry counts as missing. Never fails.
    static QString tr(const QString& text, const QString& localeCode);

    // The built-in entry for a text in a language code as given, none when the table has none.
    static std::optional<QString> builtIn(const QString& language, const QString& text);

    // The languages of the built-in table, in its order.
    static const QStringList& languages();
    // The English texts the built-in table translates, in its order.
    static const QStringList& keys();
};
