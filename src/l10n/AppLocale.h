#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A chosen interface locale: a language with an optional region or script, as the language holder keeps
// it. The language and region are always held in their canonical form (deprecated codes such as "iw" or
// "BU" read as their replacements), so two spellings of one locale compare equal.
class AppLocale {
public:
    AppLocale() = default;
    // The parts as given; the language and region are canonicalised, the script is kept as written.
    explicit AppLocale(const QString& language, const QString& region = {}, const QString& script = {});

    const QString& language() const { return language_; }
    const QString& region() const { return region_; }
    const QString& script() const { return script_; }

    // "pt-BR", "zh-Hant", "en".
    QString tag() const;
    // The language and, when there is one, "-" and the region; the script is left out. This is the tag a
    // locale change is built from.
    QString languageRegionTag() const;

    bool operator==(const AppLocale&) const = default;

    // Reads a saved or chosen locale: "pt_BR", " de-de ", "zh-hant". Gives none for an empty text or a
    // language that is not two or three letters; a second part that is neither a region nor a script is
    // ignored, and so is everything after it.
    static std::optional<AppLocale> parse(const QString& text);

    // The form in which language codes are compared and stored: trimmed, lower case, the part before the
    // first "-" or "_" ("pt-BR" and "pt_br" both give "pt").
    static QString normalizeLanguage(const QString& code);
    // The replacement of a deprecated language code ("in" -> "id", "iw" -> "he"), else the code itself.
    static QString canonicalLanguage(const QString& language);
    // The replacement of a deprecated region code ("BU" -> "MM", "ZR" -> "CD"), else the code itself.
    static QString canonicalRegion(const QString& region);

    // The languages the client offers after the current one, in the order of the language list.
    static const QStringList& offeredLanguages();

private:
    QString language_ = QStringLiteral("en");
    QString region_;
    QString script_;
};
