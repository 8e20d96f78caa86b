/*
 * Finds the interface text for a key in one language and fills its named markers. The row table is
 * turned once into hashes by language, and an instance holds a language code and a pointer to one
 * of them. A lookup tries the cached override, the built-in table, the landing translations and
 * the last-resort table in that order; the public readers then fall back to English and finally to
 * the key. The many named methods tie one key to its markers and pass through format() or
 * formatCount(), while the code-label methods first map a stored code to a key.
 */
#include "l10n/AppLocalizations.h"

#include "l10n/AppLocale.h"
#include "l10n/AppLocalizationsTable.h"
#include "l10n/LandingTranslations.h"
#include "l10n/TranslationsCache.h"

#include <span>

namespace {

using Row = AppLocalizationsTable::Row;
using Strings = QHash<QString, QString>;

// The columns of a row, in the order of AppLocalizations::tableLanguages().
constexpr const char* Row::*kColumns[] = {&Row::en, &Row::es, &Row::fr, &Row::de, &Row::ar, &Row::hi, &Row::pt,
                                           &Row::it, &Row::zh, &Row::ja, &Row::ru, &Row::id, &Row::tr};

// Adds the texts of `rows` to `t` by language (English too when `withEnglish`), keyed by each row's key or,
// when `byEnglishText`, by its English text; a later row replaces an earlier one's text.
void addRows(QHash<QString, Strings>& t, std::span<const Row> rows, bool withEnglish, bool byEnglishText)
{
    // The index into this list is also the index into kColumns, so a language has to be added to
    // both at the same position; a longer list would read past the end of the array.
    const QStringList& languages = AppLocalizations::tableLanguages();
    for (const Row& row : rows) {
        // With the English text as key, two rows that share an English text share one entry, and
        // the later row's translation stays.
        const QString key = QString::fromUtf8(byEnglishText ? row.en : row.key);
        // English is the first column, so starting at 1 leaves it out.
        for (qsizetype i = withEnglish ? 0 : 1; i < languages.size(); ++i) {
            // A null column adds no entry, which lets a lookup tell a missing translation apart
            // and go on to its next source.
            if (const char* value = row.*kColumns[i])
                t[languages.at(i)].insert(key, QString::fromUtf8(value));
        }
    }
}

const QHash<QString, Strings>& tables()
{
    // Built on the first call and never changed afterwards, so pointers and references to the
    // inner hashes stay valid while instances hold them.
    static const QHash<QString, Strings> built = [] {
        QHash<QString, Strings> t;
        addRows(t, AppLocalizationsTable::rows(), true, false);
        return t;
    }();
    return built;
}

// Relies on the rows holding at least one English text, as that is what creates the "en" entry
// dereferenced here.
const Strings& englishTable() { return *tables().find(QStringLiteral("en")); }

// The last-resort translations by language; English has none (its text is the English table's or the key).
// A fixed English text that is the English text of a key of the language tables reads as that key's text
// ("Home" as navHome's), unless a last-resort row of its own says otherwise.
const QHash<QString, Strings>& lastResortTables()
{
    static const QHash<QString, Strings> built = [] {
        QHash<QString, Strings> t;
        // The general rows go in first, keyed by English text, so that the last-resort rows added
        // next, under their own keys, replace them where both have an entry.
        addRows(t, AppLocalizationsTable::rows(), false, true);
        addRows(t, AppLocalizationsTable::lastResortRows(), false, false);
        return t;
    }();
    return built;
}

// The texts of counts of one by language, English included.
const QHash<QString, Strings>& singularTables()
{
    // Kept apart from the main tables because a singular text has the same key as the text for
    // other counts; in one hash the two would overwrite each other.
    static const QHash<QString, Strings> built = [] {
        QHash<QString, Strings> t;
        addRows(t, AppLocalizationsTable::singularRows(), true, false);
        return t;
    }();
    return built;
}

// The built-in table of a language; languages without one read the English table.
const Strings* stringsFor(const QString& language)
{
    // The result points into the static tables and is never null. For "ko", which has no column,
    // it is the English table, while the instance still keeps "ko" as its language code.
    const auto& t = tables();
    const auto it = t.constFind(language);
    return it != t.constEnd() ? &*it : &englishTable();
}

// A text of nothing but whitespace counts as missing, so a blank override or translation does not
// hide a text from a later source.
bool usable(const QString& text) { return !text.trimmed().isEmpty(); }

AppLocalizations& currentInstance()
{
    // Starts in English through the default constructor, so current() has an answer before
    // setCurrent() is first called.
    static AppLocalizations instance;
    return instance;
}

} // namespace

AppLocalizations::AppLocalizations() : AppLocalizations(QStringLiteral("en"), &englishTable()) {}

// The table is borrowed, not copied: it must be non-null and outlive the instance and its copies.
// The callers here pass tables that are function-local statics.
AppLocalizations::AppLocalizations(QString languageCode, const Strings* strings)
    : languageCode_(std::move(languageCode)), strings_(strings)
{
}

AppLocalizations AppLocalizations::forLanguage(const QString& code)
{
    // Normalising comes first because the replacement map knows only bare lower-case codes:
    // "iw_IL" becomes "iw" and then "he". Looked up whole, it would not be found.
    QString language = AppLocale::canonicalLanguage(AppLocale::normalizeLanguage(code));
    // Reached for an empty code and for one that starts with a separator, such as "-BR".
    if (language.isEmpty())
        language = QStringLiteral("en");
    // Fetched in a statement of its own, before the move: inside the constructor call the order of
    // the arguments is not fixed, and the table could be looked up with an already emptied string.
    const Strings* strings = stringsFor(language);
    return AppLocalizations(std::move(language), strings);
}

// Returns a copy, so an instance a caller already holds keeps its language when setCurrent() is
// called later.
AppLocalizations AppLocalizations::current() { return currentInstance(); }

void AppLocalizations::setCurrent(const AppLocalizations& localizations) { currentInstance() = localizations; }

const QStringList& AppLocalizations::tableLanguages()
{
    // English has to stay first, since addRows() skips index 0 to leave it out, and the rest must
    // keep the order of kColumns. The order differs from that of AppLocale::offeredLanguages(),
    // which also lists languages that have no column here.
    static const QStringList languages{
        QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("ar"),
        QStringLiteral("hi"), QStringLiteral("pt"), QStringLiteral("it"), QStringLiteral("zh"), QStringLiteral("ja"),
        QStringLiteral("ru"), QStringLiteral("id"), QStringLiteral("tr"),
    };
    return languages;
}

const QStringList& AppLocalizations::keys()
{
    // Keys come in row order, and a key that stood in two rows would be listed twice, unlike in
    // the hashes.
    static const QStringList all = [] {
        QStringList out;
        for (const Row& row : AppLocalizationsTable::rows())
            out << QString::fromUtf8(row.key);
        return out;
    }();
    return all;
}

const QStringList& AppLocalizations::englishOnlyKeys()
{
    // The lookups in this code do not consult this list, so adding a key here does not change
    // which text is shown for it.
    static const QStringList keys{
        QStringLiteral("changePassword"),         QStringLiteral("tabNavigationMenu"),
        QStringLiteral("navMenuDescription"),     QStringLiteral("navMenuSectionOrderHint"),
        QStringLiteral("navMenuSaved"),           QStringLiteral("timezoneSectionTitle"),
        QStringLiteral("timezoneSectionDescription"), QStringLiteral("timezoneManualOverride"),
        QStringLiteral("timezoneUseCountryDefault"), QStringLiteral("drawerCoverImage"),
    };
    return keys;
}

// Reads the built-in table alone, with no override and no fall back to English. The language must
// be given exactly as in tableLanguages(), so "pt-BR" finds nothing, and a blank entry is returned
// as it is.
std::optional<QString> AppLocalizations::builtIn(const QString& language, const QString& key)
{
    const auto& t = tables();
    const auto table = t.constFind(language);
    if (table == t.constEnd())
        return std::nullopt;
    const auto entry = table->constFind(key);
    if (entry == table->constEnd())
        return std::nullopt;
    return *entry;
}

std::optional<QString> AppLocalizations::lastResort(const QString& language, const QString& key)
{
    const auto table = lastResortTables().constFind(language);
    if (table == lastResortTables().constEnd())
        return std::nullopt;
    // A missing key gives an empty string here, so the check below handles missing and blank
    // entries alike. English ends earlier, having no table of this kind.
    const QString text = table->value(key);
    if (!usable(text))
        return std::nullopt;
    return text;
}

std::optional<QString> AppLocalizations::lookup(const QString& key) const
{
    // Overrides are read at each lookup and not stored in the instance. They are asked for under
    // the instance's own language code, even when its built-in texts are the English ones.
    const QString overridden = l10n::TranslationsCache::instance().forLocale(languageCode_).value(key);
    if (usable(overridden))
        return overridden;

    // In a language without a table this reads the English one, so a key with a usable English
    // text ends here and the two sources below are not asked.
    const QString own = strings_->value(key);
    if (usable(own))
        return own;

    // An answer equal to the key is taken as "no translation", so the search goes on to the
    // last-resort table.
    const QString delivered = LandingTranslations::tr(key, languageCode_);
    if (delivered != key && usable(delivered))
        return delivered;

    return lastResort(languageCode_, key);
}

QString AppLocalizations::s(const QString& key) const
{
    if (auto found = lookup(key))
        return *found;
    // The key is its own default, so a fixed English text used as a key is shown as it stands when
    // no translation exists.
    return englishTable().value(key, key);
}

QString AppLocalizations::text(const QString& key, const std::optional<QString>& fallback) const
{
    if (auto found = lookup(key))
        return *found;
    // The English table comes before the caller's fallback, which is therefore used only for keys
    // that table does not hold; without a fallback the key itself is returned.
    const Strings& english = englishTable();
    if (const auto it = english.constFind(key); it != english.constEnd())
        return *it;
    return fallback.value_or(key);
}

QString AppLocalizations::format(const QString& key, const QList<QPair<QString, QString>>& values) const
{
    QString out = s(key);
    // Every occurrence of a marker is replaced, and a value whose marker is not in the text has no
    // effect. With n as 3, "{n} of {total}" becomes "3 of {total}" until total is filled as well.
    for (const auto& [name, value] : values)
        out.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return out;
}

QString AppLocalizations::formatCount(const QString& key, int n, QList<QPair<QString, QString>> values) const
{
    // Callers need not pass the count themselves. It is put in front, so it fills {n} before a
    // value of the same name could.
    values.prepend({QStringLiteral("n"), QString::number(n)});
    // A count of one reads the singular text of the table the key's other counts come from; an override of
    // the key serves every count as it is.
    const bool overridden = usable(l10n::TranslationsCache::instance().forLocale(languageCode_).value(key));
    // Falls back to English just as stringsFor() does, so that the singular and the other counts
    // come from the same language.
    const QString table = tableLanguages().contains(languageCode_) ? languageCode_ : QStringLiteral("en");
    // Only exactly 1 asks for the singular; 0 and 21 do not. An empty result covers three cases at
    // once: another count, an override, or a key with no singular text.
    const QString one = n == 1 && !overridden ? singularTables().value(table).value(key) : QString();
    if (one.isEmpty())
        return format(key, values);
    // The markers are filled here and not by format(), which expects a key to look up, while this
    // is already the text.
    QString out = one;
    for (const auto& [name, value] : values)
        out.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return out;
}

QString AppLocalizations::timezoneUseCountryDefault(const QString& zone) const
{
    return format(QStringLiteral("timezoneUseCountryDefault"), {{QStringLiteral("zone"), zone}});
}

QString AppLocalizations::unsyncedSalesCount(int n) const
{
    // Uses format(), so a count of one reads the same text as any other; a singular row for this
    // key would have no effect unless the call became formatCount().
    return format(QStringLiteral("unsyncedSalesCount"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::unsyncedChangesCount(int n) const
{
    return format(QStringLiteral("unsyncedChangesCount"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::unsyncedSalesAndChangesCount(int sales, int changes) const
{
    // Two counts share this text, so each has a marker of its own. formatCount() chooses the
    // singular by a single number and could not serve both.
    return format(QStringLiteral("unsyncedSalesAndChangesCount"),
                  {{QStringLiteral("sales"), QString::number(sales)}, {QStringLiteral("changes"), QString::number(changes)}});
}

std::optional<QString> AppLocalizations::knownCode(const QString& code, std::span<const CodeKey> keys) const
{
    // The comparison is exact and case-sensitive, and the first match wins; callers that accept
    // other spellings clean the code before passing it. A match gives a text even when
    // untranslated, because s() falls back to English and then to the key.
    for (const CodeKey& known : keys) {
        if (code == QLatin1String(known.code))
            return s(QLatin1String(known.key));
    }
    return std::nullopt;
}

QString AppLocalizations::codeLabel(const QString& code, std::span<const CodeKey> keys) const
{
    // Codes are matched before separators are touched, so "Bank_Transfer " finds "bank_transfer"
    // but "bank-transfer" does not and is spelled out below.
    const QString lower = code.trimmed().toLower();
    if (std::optional<QString> label = knownCode(lower, keys))
        return *label;
    QString words = lower;
    // An unknown code is made readable without translation: "Gift__card" is lowered to
    // "gift__card", becomes "gift card" once simplified() joins the double space, and ends as
    // "Gift card".
    words.replace(u'_', u' ').replace(u'-', u' ');
    words = words.simplified();
    // A code that is empty or made only of separators leaves no first character to capitalise, and
    // gives an empty label.
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString AppLocalizations::businessMode(const QString& code) const
{
    static constexpr CodeKey keys[] = {
        {"retail", "businessModeRetail"},   {"restaurant", "businessModeRestaurant"},
        {"pharmacy", "businessModePharmacy"}, {"salon", "businessModeSalon"},
        {"auto_repair", "businessModeAutoRepair"},
    };
    return codeLabel(code, keys);
}

QString AppLocalizations::paymentMethodName(const QString& code) const
{
    static constexpr CodeKey keys[] = {
        {"cash", "paymentMethodCash"},   {"card", "paymentMethodCard"},
        {"upi", "paymentMethodUpi"},     {"bank_transfer", "paymentMethodBankTransfer"},
        {"credit", "paymentMethodCredit"}, {"wallet", "paymentMethodWallet"},
        {"split", "paymentMethodSplit"}, {"other", "paymentMethodOther"},
    };
    return codeLabel(code, keys);
}

QString AppLocalizations::serviceType(const QString& code) const
{
    // These keys are named for another screen, so a change to one of those texts or its override
    // changes this label too.
    static constexpr CodeKey keys[] = {
        {"dine_in", "restaurantPosDineIn"}, {"takeaway", "restaurantPosTakeaway"}, {"delivery", "restaurantPosDelivery"},
    };
    return codeLabel(code, keys);
}

QString AppLocalizations::roleName(const QString& role) const
{
    // Each English label is its key with a capital: the chip writes roles in capitals, so in English it reads
    // as the server's key always did.
    static constexpr CodeKey keys[] = {
        {"owner", "roleOwner"},     {"admin", "roleAdmin"},     {"administrator", "roleAdministrator"},
        {"superadmin", "roleSuperadmin"}, {"manager", "roleManager"}, {"cashier", "roleCashier"},
        {"accountant", "roleAccountant"}, {"staff", "roleStaff"},
    };
    // Case and outer spaces are ignored only for matching. An unknown role is returned exactly as
    // passed, not lowered or split into words as codeLabel() would do.
    return knownCode(role.trimmed().toLower(), keys).value_or(role);
}

QString AppLocalizations::unitName(const QString& unit) const
{
    // Matched as written: "L" or "Kg" is the shop's own spelling and stays as it is.
    static constexpr CodeKey keys[] = {
        {"pcs", "unitPcs"}, {"kg", "unitKg"},   {"g", "unitG"},       {"l", "unitL"},
        {"ml", "unitMl"},   {"box", "unitBox"}, {"pack", "unitPack"}, {"service", "unitService"},
    };
    // A unit not in the list is shown unchanged, without the capital or the word splitting of
    // codeLabel().
    return knownCode(unit, keys).value_or(unit);
}

QString AppLocalizations::cashCategory(const QString& code) const
{
    static constexpr CodeKey keys[] = {
        {"suprimento", "cashCategorySuprimento"}, {"change_injection", "cashCategoryChangeInjection"},
        {"sangria", "cashCategorySangria"},       {"petty_cash", "cashCategoryPettyCash"},
        {"supplier_payment", "cashCategorySupplierPayment"}, {"bank_drop", "cashCategoryBankDrop"},
        {"other", "cashCategoryOther"},
    };
    // Matched as written, with no trimming or lowering, so "Petty_Cash" is not recognised and
    // falls through to the plain wording.
    if (std::optional<QString> label = knownCode(code, keys))
        return *label;
    // Works on a copy because replace() changes the string in place. Only underscores are replaced
    // and no capital is added: "float_top_up" reads "float top up".
    QString words = code;
    return words.replace(u'_', u' ');
}

QString AppLocalizations::couponAppliedTitle(const QString& code) const
{
    return format(QStringLiteral("couponAppliedTitle"), {{QStringLiteral("code"), code}});
}

QString AppLocalizations::couponDiscountLine(const QString& amount) const
{
    // Amounts reach this and the similar methods as finished strings and are inserted unchanged,
    // so currency and digit formatting have to be done by the caller.
    return format(QStringLiteral("couponDiscountLine"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::couponAppliedMessage(const QString& amount) const
{
    return format(QStringLiteral("couponAppliedMessage"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::couponCheckFailed(const QString& error) const
{
    return format(QStringLiteral("couponCheckFailed"), {{QStringLiteral("error"), error}});
}

QString AppLocalizations::cartLineTax(const QString& label, const QString& rate, const QString& amount) const
{
    // The rate goes in as passed too; a percent sign must come from either the text or the caller,
    // not from both.
    return format(QStringLiteral("cartLineTax"),
                  {{QStringLiteral("label"), label}, {QStringLiteral("rate"), rate}, {QStringLiteral("amount"), amount}});
}

QString AppLocalizations::pricePerUnit(const QString& price, const QString& unit) const
{
    return format(QStringLiteral("pricePerUnit"), {{QStringLiteral("price"), price}, {QStringLiteral("unit"), unit}});
}

QString AppLocalizations::rewardPointsRow(qint64 points) const
{
    // A count of one takes the key's singular text where the language has one.
    return formatCount(QStringLiteral("rewardPointsRow"), int(points));
}

QString AppLocalizations::couponRow(const QString& code) const
{
    return format(QStringLiteral("couponRow"), {{QStringLiteral("code"), code}});
}

QString AppLocalizations::remainingVia(const QString& method) const
{
    return format(QStringLiteral("remainingVia"), {{QStringLiteral("method"), method}});
}

QString AppLocalizations::splitPill(int rows) const
{
    // The marker is {n}, not {rows}. Unlike the summary title for the same number, this text has
    // no separate form for one.
    return format(QStringLiteral("splitPill"), {{QStringLiteral("n"), QString::number(rows)}});
}

QString AppLocalizations::paidPill(const QString& amount) const
{
    return format(QStringLiteral("paidPill"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::splitSummaryTitle(int rows) const
{
    return formatCount(QStringLiteral("splitSummaryTitle"), rows);
}

QString AppLocalizations::handoffTicket(const QString& number) const
{
    return format(QStringLiteral("handoffTicket"), {{QStringLiteral("number"), number}});
}

QString AppLocalizations::handoffRx(const QString& number) const
{
    return format(QStringLiteral("handoffRx"), {{QStringLiteral("number"), number}});
}

QString AppLocalizations::handoffNumber(const QString& number) const
{
    return format(QStringLiteral("handoffNumber"), {{QStringLiteral("number"), number}});
}

QString AppLocalizations::handoffCustomerLinked(const QString& name) const
{
    return format(QStringLiteral("handoffCustomerLinked"), {{QStringLiteral("name"), name}});
}

QString AppLocalizations::handoffDoctor(const QString& name) const
{
    return format(QStringLiteral("handoffDoctor"), {{QStringLiteral("name"), name}});
}

QString AppLocalizations::handoffRegistration(const QString& number) const
{
    return format(QStringLiteral("handoffRegistration"), {{QStringLiteral("number"), number}});
}

QString AppLocalizations::changeAmount(const QString& amount) const
{
    return format(QStringLiteral("changeAmount"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::dueOn(const QString& date) const
{
    return format(QStringLiteral("dueOn"), {{QStringLiteral("date"), date}});
}

QString AppLocalizations::alertAt(const QString& when) const
{
    return format(QStringLiteral("alertAt"), {{QStringLiteral("when"), when}});
}

QString AppLocalizations::pointsCount(qint64 n) const { return formatCount(QStringLiteral("pointsCount"), int(n)); }

QString AppLocalizations::pointsBalance(qint64 n) const { return formatCount(QStringLiteral("pointsBalance"), int(n)); }

QString AppLocalizations::earnsOnSale(const QString& points) const
{
    // The points arrive already written out, so no number is left here to choose a singular by.
    return format(QStringLiteral("earnsOnSale"), {{QStringLiteral("points"), points}});
}

QString AppLocalizations::pointsApplied(const QString& points, const QString& amount) const
{
    return format(QStringLiteral("pointsApplied"), {{QStringLiteral("points"), points}, {QStringLiteral("amount"), amount}});
}

QString AppLocalizations::pointsLeft(const QString& points) const
{
    return format(QStringLiteral("pointsLeft"), {{QStringLiteral("points"), points}});
}

QString AppLocalizations::pointsNeeded(const QString& points, const QString& minimum) const
{
    // The second marker is {min}, although the parameter is called minimum; every translation has
    // to use that spelling.
    return format(QStringLiteral("pointsNeeded"), {{QStringLiteral("points"), points}, {QStringLiteral("min"), minimum}});
}

QString AppLocalizations::walletAvailable(const QString& amount) const
{
    return format(QStringLiteral("walletAvailable"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::walletDue(const QString& amount) const
{
    return format(QStringLiteral("walletDue"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::walletDeductingFull(const QString& deducted, const QString& remaining) const
{
    return format(QStringLiteral("walletDeductingFull"),
                  {{QStringLiteral("deducted"), deducted}, {QStringLiteral("remaining"), remaining}});
}

QString AppLocalizations::overBy(const QString& amount) const
{
    // The direction is told by the choice of key alone. The amount is not made positive here, so a
    // sign in the string would be shown.
    return format(QStringLiteral("overBy"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::shortBy(const QString& amount) const
{
    return format(QStringLiteral("shortBy"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::registerClosedOver(const QString& amount) const
{
    return format(QStringLiteral("registerClosedOver"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::registerClosedShort(const QString& amount) const
{
    return format(QStringLiteral("registerClosedShort"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::syncItemsRejected(int n) const
{
    return format(QStringLiteral("syncItemsRejected"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::syncFilesSetAside(int n) const
{
    return format(QStringLiteral("syncFilesSetAside"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::syncRejectedNotSentAgain(int n) const
{
    return format(QStringLiteral("syncRejectedNotSentAgain"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::syncConflictsHeading(int n) const
{
    return format(QStringLiteral("syncConflictsHeading"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::syncConflictDeleteUndone(const QString& entity) const
{
    // The entity is inserted as given and not looked up, so a caller that wants it translated has
    // to pass the translated name.
    return format(QStringLiteral("syncConflictDeleteUndone"), {{QStringLiteral("entity"), entity}});
}

QString AppLocalizations::syncConflictEditOverwritten(const QString& entity) const
{
    return format(QStringLiteral("syncConflictEditOverwritten"), {{QStringLiteral("entity"), entity}});
}

QString AppLocalizations::serverUnavailableRetry(int status) const
{
    // QString::number() writes plain digits without grouping, whatever the language of the text.
    return format(QStringLiteral("serverUnavailableRetry"), {{QStringLiteral("status"), QString::number(status)}});
}

QString AppLocalizations::lastSyncedAt(const QString& when) const
{
    return format(QStringLiteral("lastSyncedAt"), {{QStringLiteral("when"), when}});
}

QString AppLocalizations::itemsCountBadge(int n) const
{
    return formatCount(QStringLiteral("itemsCountBadge"), n);
}

QString AppLocalizations::heldOrdersTitle(int n) const
{
    return format(QStringLiteral("heldOrdersTitle"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::heldChip(int n) const
{
    return format(QStringLiteral("heldChip"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::heldCartSubtitle(int n, const QString& total) const
{
    // The total is filled in whichever text is chosen, as formatCount() applies its values to the
    // singular and to the other form alike.
    return formatCount(QStringLiteral("heldCartSubtitle"), n, {{QStringLiteral("total"), total}});
}

QString AppLocalizations::completeSaleButton(const QString& amount) const
{
    return format(QStringLiteral("completeSaleButton"), {{QStringLiteral("amount"), amount}});
}

QString AppLocalizations::lowStockWarning(int n) const
{
    return format(QStringLiteral("lowStockWarning"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::syncedAgo(const QString& when) const
{
    return format(QStringLiteral("syncedAgo"), {{QStringLiteral("when"), when}});
}

QString AppLocalizations::timeMinutesAgo(qint64 n) const
{
    // The caller picks the unit and works out the number; nothing here turns 60 minutes into an
    // hour. One minute reads the same text as several, as do one hour and one day below.
    return format(QStringLiteral("timeMinutesAgo"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::timeHoursAgo(qint64 n) const
{
    return format(QStringLiteral("timeHoursAgo"), {{QStringLiteral("n"), QString::number(n)}});
}

QString AppLocalizations::timeDaysAgo(qint64 n) const
{
    return format(QStringLiteral("timeDaysAgo"), {{QStringLiteral("n"), QString::number(n)}});
}

// This and the conflict count go through formatCount(), so an override of either key is used for a
// count of one as well.
QString AppLocalizations::syncPendingCount(int n) const { return formatCount(QStringLiteral("syncPendingCount"), n); }

QString AppLocalizations::syncConflictCount(int n) const { return formatCount(QStringLiteral("syncConflictCount"), n); }

QString AppLocalizations::registerOpenBadge(const QString& terminal) const
{
    return format(QStringLiteral("registerOpenBadge"), {{QStringLiteral("terminal"), terminal}});
}
