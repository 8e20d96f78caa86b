/*
 * Looks a landing text up in the server's strings first, then in a hash built from the row table,
 * and otherwise gives back the English text it was asked for. The hash is keyed by language and
 * then by English text, so a lookup never scans the rows. While it is built, languages() and
 * kLandingColumns are paired by index, so the two must keep the same order and length.
 */
#include "l10n/LandingTranslations.h"

#include "l10n/AppLocale.h"
#include "l10n/LandingTranslationsTable.h"
#include "l10n/ServerStrings.h"

#include <QHash>

namespace {

using LandingRow = LandingTranslationsTable::Row;

// The columns of a row, in the order of LandingTranslations::languages().
constexpr const char* LandingRow::*kLandingColumns[] = {
    &LandingRow::ar, &LandingRow::es, &LandingRow::hi, &LandingRow::fr, &LandingRow::pt, &LandingRow::de,
    &LandingRow::zh, &LandingRow::ja, &LandingRow::ru, &LandingRow::it, &LandingRow::id, &LandingRow::tr};

using LandingTable = QHash<QString, QHash<QString, QString>>;

const LandingTable& landingTable()
{
    static const LandingTable built = [] {
        LandingTable t;
        const QStringList& languages = LandingTranslations::languages();
        for (const LandingRow& row : LandingTranslationsTable::rows()) {
            const QString key = QString::fromUtf8(row.en);
            for (qsizetype i = 0; i < languages.size(); ++i) {
                // A null cell gets no entry, so builtIn() gives none for it; an empty string is
                // stored, and tr() passes over it as blank.
                if (const char* value = row.*kLandingColumns[i])
                    t[languages.at(i)].insert(key, QString::fromUtf8(value));
            }
        }
        return t;
    }();
    return built;
}

bool isBlankLandingText(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

QString LandingTranslations::tr(const QString& text, const QString& localeCode)
{
    if (text.isEmpty())
        return text;

    const QString language = AppLocale::normalizeLanguage(localeCode);
    // Kept in a local because forLanguage() returns by value: serverEntry points into this map and
    // would dangle if it were taken from a temporary.
    const auto server = l10n::ServerStrings::instance().forLanguage(language);
    const auto serverEntry = server.constFind(text);

    // English ends here, before the built-in table, which has no column for it.
    if (language == QLatin1String("en"))
        return serverEntry != server.constEnd() ? *serverEntry : text;

    if (serverEntry != server.constEnd() && !isBlankLandingText(*serverEntry))
        return *serverEntry;
    if (const auto entry = builtIn(language, text); entry && !isBlankLandingText(*entry))
        return *entry;
    return text;
}

// The code must match exactly, so tr() normalises it before calling.
std::optional<QString> LandingTranslations::builtIn(const QString& language, const QString& text)
{
    const LandingTable& t = landingTable();
    const auto lang = t.constFind(language);
    if (lang == t.constEnd())
        return std::nullopt;
    const auto entry = lang->constFind(text);
    if (entry == lang->constEnd())
        return std::nullopt;
    return *entry;
}

const QStringList& LandingTranslations::languages()
{
    static const QStringList codes{
        QStringLiteral("ar"), QStringLiteral("es"), QStringLiteral("hi"), QStringLiteral("fr"),
        QStringLiteral("pt"), QStringLiteral("de"), QStringLiteral("zh"), QStringLiteral("ja"),
        QStringLiteral("ru"), QStringLiteral("it"), QStringLiteral("id"), QStringLiteral("tr"),
    };
    return codes;
}

const QStringList& LandingTranslations::keys()
{
    static const QStringList texts = [] {
        QStringList out;
        for (const LandingRow& row : LandingTranslationsTable::rows())
            out << QString::fromUtf8(row.en);
        return out;
    }();
    return texts;
}
