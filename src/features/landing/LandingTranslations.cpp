/*
 * Translates the landing page's English texts, with the English text itself as the key. tr() asks
 * the server's translations first, then the built-in table, and falls back to the text it was
 * given. The table is turned once from rows per text into a hash per language, which relies on
 * languages() and kColumns listing the same languages in the same order.
 */
#include "features/landing/LandingTranslations.h"

#include "core/config/AppLocale.h"
#include "core/services/TranslationsCache.h"
#include "features/landing/LandingTranslationsTable.h"

#include <QHash>

namespace {

using Row = LandingTranslationsTable::Row;

// The columns of a row, in the order of LandingTranslations::languages().
constexpr const char* Row::*kColumns[] = {&Row::ar, &Row::es, &Row::hi, &Row::fr, &Row::pt, &Row::de,
                                           &Row::zh, &Row::ja, &Row::ru, &Row::it, &Row::id, &Row::tr};

using Table = QHash<QString, QHash<QString, QString>>;

const Table& table()
{
    static const Table built = [] {
        Table t;
        const QStringList& languages = LandingTranslations::languages();
        for (const Row& row : LandingTranslationsTable::rows()) {
            const QString key = QString::fromUtf8(row.en);
            // The index picks both the language code and the column: 0 is "ar" and Row::ar. A null
            // cell gets no entry, so builtIn() reports it as missing.
            for (qsizetype i = 0; i < languages.size(); ++i) {
                if (const char* value = row.*kColumns[i])
                    t[languages.at(i)].insert(key, QString::fromUtf8(value));
            }
        }
        return t;
    }();
    return built;
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

QString LandingTranslations::tr(const QString& text, const QString& localeCode)
{
    if (text.isEmpty())
        return text;

    const QString language = AppLocale::normalizeLanguage(localeCode);
    const auto server = TranslationsCache::instance().forLocale(language);
    const auto serverEntry = server.constFind(text);

    // English has no column in the table. A blank server entry is returned here as it is, while
    // the other languages skip blank ones below.
    if (language == QLatin1String("en"))
        return serverEntry != server.constEnd() ? *serverEntry : text;

    if (serverEntry != server.constEnd() && !isBlank(*serverEntry))
        return *serverEntry;
    if (const auto entry = builtIn(language, text); entry && !isBlank(*entry))
        return *entry;
    return text;
}

std::optional<QString> LandingTranslations::builtIn(const QString& language, const QString& text)
{
    // Either lookup may miss: an unlisted language, "en" included, or a text without a translation
    // gives nullopt.
    const Table& t = table();
    const auto lang = t.constFind(language);
    if (lang == t.constEnd())
        return std::nullopt;
    const auto entry = lang->constFind(text);
    if (entry == lang->constEnd())
        return std::nullopt;
    return *entry;
}

// A code added here needs its column at the same position in kColumns, or table() pairs texts with
// the wrong language or reads past the array.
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
        for (const Row& row : LandingTranslationsTable::rows())
            out << QString::fromUtf8(row.en);
        return out;
    }();
    return texts;
}
