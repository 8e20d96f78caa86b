/*
 * Holds the dial code table and the lookups over it. The lists are built on first use and then
 * handed out by reference for the rest of the run. knownDialCodes is derived from the table, while
 * commonDialCodes is a separate hand-kept choice. countryForDialCode matches a complete code,
 * whereas longestDialCodePrefix finds a code at the start of a longer number, so a typed number
 * goes through the second before the first can name its country.
 */
#include "core/config/CountryDialCodes.h"

namespace {

struct DialCodeRow {
    const char* country;
    const char* dialCode;
};

// Both the answer for blank text and the one for a code without a row.
const QString fallbackCountry = QStringLiteral("IN");

} // namespace

const QList<CountryDialCode>& countryDialCodes()
{
    static const QList<CountryDialCode> table = [] {
        // For a shared code the earlier row wins: +1 gives US, not CA or JM, and +7 gives RU, not
        // KZ. Add a country that shares a code below the one that should keep it.
        static constexpr DialCodeRow rows[] = {
        {"IN", "+91"},
        {"US", "+1"},
        {"CA", "+1"},
        {"GB", "+44"},
        {"AE", "+971"},
        {"SA", "+966"},
        {"AU", "+61"},
        {"NZ", "+64"},
        {"SG", "+65"},
        {"MY", "+60"},
        {"ID", "+62"},
        {"PH", "+63"},
        {"TH", "+66"},
        {"VN", "+84"},
        {"PK", "+92"},
        {"BD", "+880"},
        {"LK", "+94"},
        {"NP", "+977"},
        {"DE", "+49"},
        {"FR", "+33"},
        {"IT", "+39"},
        {"ES", "+34"},
        {"PT", "+351"},
        {"NL", "+31"},
        {"BE", "+32"},
        {"CH", "+41"},
        {"AT", "+43"},
        {"SE", "+46"},
        {"NO", "+47"},
        {"DK", "+45"},
        {"FI", "+358"},
        {"PL", "+48"},
        {"IE", "+353"},
        {"RU", "+7"},
        {"KZ", "+7"},
        {"TR", "+90"},
        {"ZA", "+27"},
        {"EG", "+20"},
        {"NG", "+234"},
        {"KE", "+254"},
        {"GH", "+233"},
        {"BR", "+55"},
        {"MX", "+52"},
        {"AR", "+54"},
        {"CO", "+57"},
        {"CL", "+56"},
        {"PE", "+51"},
        {"QA", "+974"},
        {"KW", "+965"},
        {"BH", "+973"},
        {"OM", "+968"},
        {"JO", "+962"},
        {"LB", "+961"},
        {"IL", "+972"},
        {"HK", "+852"},
        {"TW", "+886"},
        {"KR", "+82"},
        {"JP", "+81"},
        {"CN", "+86"},
        {"AF", "+93"},
        {"AL", "+355"},
        {"DZ", "+213"},
        {"AD", "+376"},
        {"AO", "+244"},
        {"AM", "+374"},
        {"AZ", "+994"},
        {"BY", "+375"},
        {"BZ", "+501"},
        {"BJ", "+229"},
        {"BT", "+975"},
        {"BO", "+591"},
        {"BA", "+387"},
        {"BW", "+267"},
        {"BN", "+673"},
        {"BG", "+359"},
        {"BF", "+226"},
        {"BI", "+257"},
        {"KH", "+855"},
        {"CM", "+237"},
        {"CR", "+506"},
        {"HR", "+385"},
        {"CY", "+357"},
        {"CZ", "+420"},
        {"EC", "+593"},
        {"EE", "+372"},
        {"ET", "+251"},
        {"GE", "+995"},
        {"GT", "+502"},
        {"HU", "+36"},
        {"IS", "+354"},
        {"IQ", "+964"},
        {"JM", "+1"},
        {"KG", "+996"},
        {"LV", "+371"},
        {"LY", "+218"},
        {"LT", "+370"},
        {"LU", "+352"},
        {"MV", "+960"},
        {"MU", "+230"},
        {"MD", "+373"},
        {"MC", "+377"},
        {"MA", "+212"},
        {"PA", "+507"},
        {"PY", "+595"},
        {"RO", "+40"},
        {"RW", "+250"},
        {"SN", "+221"},
        {"RS", "+381"},
        {"SK", "+421"},
        {"SI", "+386"},
        {"TZ", "+255"},
        {"TN", "+216"},
        {"UG", "+256"},
        {"UA", "+380"},
        {"UY", "+598"},
        {"UZ", "+998"},
        {"VE", "+58"},
        {"YE", "+967"},
        {"ZM", "+260"},
        {"ZW", "+263"},
        };
        QList<CountryDialCode> list;
        for (const DialCodeRow& row : rows)
            list.push_back({QString::fromLatin1(row.country), QString::fromLatin1(row.dialCode)});
        return list;
    }();
    return table;
}

const QStringList& commonDialCodes()
{
    // Each code here also has a row in countryDialCodes. Keep it so when adding one, or
    // countryForDialCode would label it IN.
    static const QStringList codes = {QStringLiteral("+91"), QStringLiteral("+1"), QStringLiteral("+44"), QStringLiteral("+971"), QStringLiteral("+966"), QStringLiteral("+61"), QStringLiteral("+65"), QStringLiteral("+60"), QStringLiteral("+49"), QStringLiteral("+33"), QStringLiteral("+81"), QStringLiteral("+55"), QStringLiteral("+27"), QStringLiteral("+234"), QStringLiteral("+254"), QStringLiteral("+880"), QStringLiteral("+92")};
    return codes;
}

const QStringList& knownDialCodes()
{
    // Taken from the table, so a new row shows up here by itself. The repeats (+1 three times, +7
    // twice) do no harm to longestDialCodePrefix, which replaces its find only by a longer one.
    static const QStringList codes = [] {
        QStringList list;
        for (const CountryDialCode& row : countryDialCodes())
            list.push_back(row.dialCode);
        return list;
    }();
    return codes;
}

QString countryForDialCode(const QString& dialCode)
{
    QString code = dialCode.trimmed();
    if (code.isEmpty())
        return fallbackCountry;
    // The table stores codes with the plus sign, so "971" must become "+971" to find AE.
    if (!code.startsWith(QLatin1Char('+')))
        code.prepend(QLatin1Char('+'));
    for (const CountryDialCode& row : countryDialCodes()) {
        // The whole code has to be equal: "+1876" does not count as +1 and ends at the fallback.
        if (row.dialCode == code)
            return row.country;
    }
    return fallbackCountry;
}

QString longestDialCodePrefix(const QString& text, const QStringList& codes)
{
    QString best;
    for (const QString& code : codes) {
        // The order of the codes does not matter: for "+9198", both {"+9", "+91"} and the reverse
        // give "+91". The text is compared as it stands, so leading blanks or a missing plus sign
        // find nothing. An empty code is never longer than best and is passed over.
        if (code.size() > best.size() && text.startsWith(code))
            best = code;
    }
    return best;
}
