/*
 * Turns locale text into a language with an optional region or script, and writes it back as a
 * tag. Both parsing and direct construction end in the constructor, which swaps withdrawn codes
 * for their replacements, so the comparison in the header works on canonical parts. The
 * replacement maps match exact case, and the constructor does not change case. The maps, patterns
 * and language list are function-local statics, built on first use and then shared.
 */
#include "l10n/AppLocale.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

AppLocale::AppLocale(const QString& language, const QString& region, const QString& script)
    : language_(canonicalLanguage(language)), region_(canonicalRegion(region)), script_(script)
{
}

QString AppLocale::tag() const
{
    // The script goes before the region, as language tags order them: "zh", "Hant" and "TW" give
    // "zh-Hant-TW".
    QString out = language_;
    if (!script_.isEmpty())
        out += QLatin1Char('-') + script_;
    if (!region_.isEmpty())
        out += QLatin1Char('-') + region_;
    return out;
}

QString AppLocale::languageRegionTag() const
{
    return region_.isEmpty() ? language_ : language_ + QLatin1Char('-') + region_;
}

std::optional<AppLocale> AppLocale::parse(const QString& text)
{
    static const QRegularExpression languagePattern(QStringLiteral("^[A-Za-z]{2,3}$"));
    static const QRegularExpression regionPattern(QStringLiteral("^[A-Z]{2}$"));
    static const QRegularExpression scriptPattern(QStringLiteral("^[A-Za-z]{4}$"));

    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (cleaned.isEmpty())
        return std::nullopt;

    // Empty parts are kept, so there is a first part even for "-US"; its empty language then fails
    // the pattern.
    const QStringList parts = cleaned.split(QLatin1Char('-'));
    const QString language = parts.at(0).toLower();
    if (!languagePattern.match(language).hasMatch())
        return std::nullopt;

    // Only the second part is examined: "zh-Hant-TW" keeps the script and drops "TW", and
    // "pt_BR.UTF-8" gives plain "pt" because "BR.UTF" fits neither pattern.
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        const QString second = parts.at(1);
        const QString upper = second.toUpper();
        if (regionPattern.match(upper).hasMatch())
            return AppLocale(language, upper);
        if (scriptPattern.match(second).hasMatch())
            return AppLocale(language, {}, second.left(1).toUpper() + second.mid(1).toLower());
    }
    return AppLocale(language);
}

QString AppLocale::normalizeLanguage(const QString& code)
{
    // Asked for each text looked up in a language, many times in the turn that builds a page: a pattern
    // compiled for each call was a visible part of that turn.
    const QString lowered = code.trimmed().toLower();
    // Without a separator the search ends at cend(), so the whole text is kept; "-BR" gives an
    // empty string.
    const auto cut = std::find_if(lowered.cbegin(), lowered.cend(), [](QChar c) { return c == u'-' || c == u'_'; });
    return lowered.left(cut - lowered.cbegin());
}

QString AppLocale::canonicalLanguage(const QString& language)
{
    // ISO 639 codes withdrawn in favour of new ones; older systems still report the old ones.
    static const QHash<QString, QString> replaced{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // The code doubles as the default value, so an unlisted code, or "IW" in capitals, comes back
    // unchanged.
    return replaced.value(language, language);
}

QString AppLocale::canonicalRegion(const QString& region)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return replaced.value(region, region);
}

const QStringList& AppLocale::offeredLanguages()
{
    static const QStringList languages{
        QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("ar"),
        QStringLiteral("hi"), QStringLiteral("bn"), QStringLiteral("ta"), QStringLiteral("te"),
        QStringLiteral("mr"), QStringLiteral("gu"), QStringLiteral("kn"), QStringLiteral("ml"),
        QStringLiteral("pa"), QStringLiteral("ur"), QStringLiteral("zh"), QStringLiteral("ja"),
        QStringLiteral("de"), QStringLiteral("pt"), QStringLiteral("ru"), QStringLiteral("it"),
        QStringLiteral("ko"), QStringLiteral("tr"), QStringLiteral("vi"), QStringLiteral("th"),
        QStringLiteral("id"),
    };
    return languages;
}
