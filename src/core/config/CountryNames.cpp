/*
 * Keeps two country tables and answers two questions from them: what a picker should list, and
 * which code a stored text means. Both tables are made once by toList and never changed
 * afterwards; countryPickerOptions works on a copy. Lookups walk a table from the top and compare
 * exactly, so resolveCountryCode first brings the text to the case that each helper expects. The
 * main table is searched before the common one, which therefore adds only the European Union.
 */
#include "core/config/CountryNames.h"

#include <algorithm>

namespace {

// One row as written in the source, pointing at string literals. toList turns it into the
// CountryName that callers see.
struct CountryNameRow {
    const char* code;
    const char* name; // UTF-8
};

// The codes are plain ASCII, so Latin-1 reads them correctly. The names hold accented letters of
// two bytes each in UTF-8; read as Latin-1, "Réunion" would show two wrong characters in place of
// the é.
QList<CountryName> toList(std::initializer_list<CountryNameRow> rows)
{
    QList<CountryName> list;
    list.reserve(qsizetype(rows.size()));
    for (const CountryNameRow& row : rows)
        list.push_back({QString::fromLatin1(row.code), QString::fromUtf8(row.name)});
    return list;
}

// Gives the code of the first row whose name matches. Only the table's side is lower-cased here,
// so the caller must pass text that is already in lower case; "India" would find nothing, "india"
// finds IN.
std::optional<QString> codeByName(const QList<CountryName>& table, const QString& lowered)
{
    for (const CountryName& country : table) {
        if (country.name.toLower() == lowered)
            return country.code;
    }
    return std::nullopt;
}

// Case matters here: codes are stored in upper case, so the caller has to upper-case its text
// first.
bool hasCode(const QList<CountryName>& table, const QString& code)
{
    return std::any_of(table.begin(), table.end(), [&](const CountryName& c) { return c.code == code; });
}

} // namespace

const QList<CountryName>& countryNames()
{
    // Filled on the first call and shared by all later ones. The names are also search keys for
    // resolveCountryCode, so rewording one means that texts stored with the old wording no longer
    // resolve. Accents count too: "curaçao" finds CW, "curacao" does not.
    static const QList<CountryName> table = toList({
        {"AF", "Afghanistan"},
        {"AX", "Åland Islands"},
        {"AL", "Albania"},
        {"DZ", "Algeria"},
        {"AS", "American Samoa"},
        {"AD", "Andorra"},
        {"AO", "Angola"},
        {"AI", "Anguilla"},
        {"AG", "Antigua and Barbuda"},
        {"AR", "Argentina"},
        {"AM", "Armenia"},
        {"AW", "Aruba"},
        {"AU", "Australia"},
        {"AT", "Austria"},
        {"AZ", "Azerbaijan"},
        {"BS", "Bahamas"},
        {"BH", "Bahrain"},
        {"BD", "Bangladesh"},
        {"BB", "Barbados"},
        {"BY", "Belarus"},
        {"BE", "Belgium"},
        {"BZ", "Belize"},
        {"BJ", "Benin"},
        {"BM", "Bermuda"},
        {"BT", "Bhutan"},
        {"BO", "Bolivia"},
        {"BA", "Bosnia and Herzegovina"},
        {"BW", "Botswana"},
        {"BR", "Brazil"},
        {"IO", "British Indian Ocean Territory"},
        {"BN", "Brunei Darussalam"},
        {"BG", "Bulgaria"},
        {"BF", "Burkina Faso"},
        {"BI", "Burundi"},
        {"CV", "Cabo Verde"},
        {"KH", "Cambodia"},
        {"CM", "Cameroon"},
        {"CA", "Canada"},
        {"KY", "Cayman Islands"},
        {"CF", "Central African Republic"},
        {"TD", "Chad"},
        {"CL", "Chile"},
        {"CN", "China"},
        {"CO", "Colombia"},
        {"KM", "Comoros"},
        {"CG", "Congo"},
        {"CD", "Congo (Democratic Republic)"},
        {"CK", "Cook Islands"},
        {"CR", "Costa Rica"},
        {"CI", "Côte d'Ivoire"},
        {"HR", "Croatia"},
        {"CU", "Cuba"},
        {"CW", "Curaçao"},
        {"CY", "Cyprus"},
        {"CZ", "Czechia"},
        {"DK", "Denmark"},
        {"DJ", "Djibouti"},
        {"DM", "Dominica"},
        {"DO", "Dominican Republic"},
        {"EC", "Ecuador"},
        {"EG", "Egypt"},
        {"SV", "El Salvador"},
        {"GQ", "Equatorial Guinea"},
        {"ER", "Eritrea"},
        {"EE", "Estonia"},
        {"SZ", "Eswatini"},
        {"ET", "Ethiopia"},
        {"FK", "Falkland Islands"},
        {"FO", "Faroe Islands"},
        {"FJ", "Fiji"},
        {"FI", "Finland"},
        {"FR", "France"},
        {"GF", "French Guiana"},
        {"PF", "French Polynesia"},
        {"GA", "Gabon"},
        {"GM", "Gambia"},
        {"GE", "Georgia"},
        {"DE", "Germany"},
        {"GH", "Ghana"},
        {"GI", "Gibraltar"},
        {"GR", "Greece"},
        {"GL", "Greenland"},
        {"GD", "Grenada"},
        {"GP", "Guadeloupe"},
        {"GU", "Guam"},
        {"GT", "Guatemala"},
        {"GG", "Guernsey"},
        {"GN", "Guinea"},
        {"GW", "Guinea-Bissau"},
        {"GY", "Guyana"},
        {"HT", "Haiti"},
        {"HN", "Honduras"},
        {"HK", "Hong Kong"},
        {"HU", "Hungary"},
        {"IS", "Iceland"},
        {"IN", "India"},
        {"ID", "Indonesia"},
        {"IR", "Iran"},
        {"IQ", "Iraq"},
        {"IE", "Ireland"},
        {"IM", "Isle of Man"},
        {"IL", "Israel"},
        {"IT", "Italy"},
        {"JM", "Jamaica"},
        {"JP", "Japan"},
        {"JE", "Jersey"},
        {"JO", "Jordan"},
        {"KZ", "Kazakhstan"},
        {"KE", "Kenya"},
        {"KI", "Kiribati"},
        {"KW", "Kuwait"},
        {"KG", "Kyrgyzstan"},
        {"LA", "Laos"},
        {"LV", "Latvia"},
        {"LB", "Lebanon"},
        {"LS", "Lesotho"},
        {"LR", "Liberia"},
        {"LY", "Libya"},
        {"LI", "Liechtenstein"},
        {"LT", "Lithuania"},
        {"LU", "Luxembourg"},
        {"MO", "Macao"},
        {"MG", "Madagascar"},
        {"MW", "Malawi"},
        {"MY", "Malaysia"},
        {"MV", "Maldives"},
        {"ML", "Mali"},
        {"MT", "Malta"},
        {"MH", "Marshall Islands"},
        {"MQ", "Martinique"},
        {"MR", "Mauritania"},
        {"MU", "Mauritius"},
        {"YT", "Mayotte"},
        {"MX", "Mexico"},
        {"FM", "Micronesia"},
        {"MD", "Moldova"},
        {"MC", "Monaco"},
        {"MN", "Mongolia"},
        {"ME", "Montenegro"},
        {"MS", "Montserrat"},
        {"MA", "Morocco"},
        {"MZ", "Mozambique"},
        {"MM", "Myanmar"},
        {"NA", "Namibia"},
        {"NR", "Nauru"},
        {"NP", "Nepal"},
        {"NL", "Netherlands"},
        {"NC", "New Caledonia"},
        {"NZ", "New Zealand"},
        {"NI", "Nicaragua"},
        {"NE", "Niger"},
        {"NG", "Nigeria"},
        {"NU", "Niue"},
        {"NF", "Norfolk Island"},
        {"KP", "North Korea"},
        {"MK", "North Macedonia"},
        {"MP", "Northern Mariana Islands"},
        {"NO", "Norway"},
        {"OM", "Oman"},
        {"PK", "Pakistan"},
        {"PW", "Palau"},
        {"PS", "Palestine"},
        {"PA", "Panama"},
        {"PG", "Papua New Guinea"},
        {"PY", "Paraguay"},
        {"PE", "Peru"},
        {"PH", "Philippines"},
        {"PL", "Poland"},
        {"PT", "Portugal"},
        {"PR", "Puerto Rico"},
        {"QA", "Qatar"},
        {"RE", "Réunion"},
        {"RO", "Romania"},
        {"RU", "Russia"},
        {"RW", "Rwanda"},
        {"BL", "Saint Barthélemy"},
        {"KN", "Saint Kitts and Nevis"},
        {"LC", "Saint Lucia"},
        {"MF", "Saint Martin"},
        {"VC", "Saint Vincent and the Grenadines"},
        {"WS", "Samoa"},
        {"SM", "San Marino"},
        {"ST", "Sao Tome and Principe"},
        {"SA", "Saudi Arabia"},
        {"SN", "Senegal"},
        {"RS", "Serbia"},
        {"SC", "Seychelles"},
        {"SL", "Sierra Leone"},
        {"SG", "Singapore"},
        {"SX", "Sint Maarten"},
        {"SK", "Slovakia"},
        {"SI", "Slovenia"},
        {"SB", "Solomon Islands"},
        {"SO", "Somalia"},
        {"ZA", "South Africa"},
        {"KR", "South Korea"},
        {"SS", "South Sudan"},
        {"ES", "Spain"},
        {"LK", "Sri Lanka"},
        {"SD", "Sudan"},
        {"SR", "Suriname"},
        {"SE", "Sweden"},
        {"CH", "Switzerland"},
        {"SY", "Syria"},
        {"TW", "Taiwan"},
        {"TJ", "Tajikistan"},
        {"TZ", "Tanzania"},
        {"TH", "Thailand"},
        {"TL", "Timor-Leste"},
        {"TG", "Togo"},
        {"TK", "Tokelau"},
        {"TO", "Tonga"},
        {"TT", "Trinidad and Tobago"},
        {"TN", "Tunisia"},
        {"TR", "Türkiye"},
        {"TM", "Turkmenistan"},
        {"TC", "Turks and Caicos Islands"},
        {"TV", "Tuvalu"},
        {"UG", "Uganda"},
        {"UA", "Ukraine"},
        {"AE", "United Arab Emirates"},
        {"GB", "United Kingdom"},
        {"US", "United States"},
        {"UY", "Uruguay"},
        {"UZ", "Uzbekistan"},
        {"VU", "Vanuatu"},
        {"VA", "Vatican City"},
        {"VE", "Venezuela"},
        {"VN", "Vietnam"},
        {"VG", "Virgin Islands (British)"},
        {"VI", "Virgin Islands (U.S.)"},
        {"YE", "Yemen"},
        {"ZM", "Zambia"},
        {"ZW", "Zimbabwe"},
    });
    return table;
}

const QList<CountryName>& additionalCountryNames()
{
    // Ten of these rows repeat a code and name of the main table, which keeps both lists in
    // agreement. Reword a name in both places, or the old wording still resolves through this
    // table while the picker shows the new one.
    static const QList<CountryName> table = toList({
        {"IN", "India"},
        {"US", "United States"},
        {"GB", "United Kingdom"},
        {"AE", "United Arab Emirates"},
        {"SA", "Saudi Arabia"},
        {"CA", "Canada"},
        {"AU", "Australia"},
        {"EU", "European Union"},
        {"SG", "Singapore"},
        {"BR", "Brazil"},
        {"MX", "Mexico"},
    });
    return table;
}

QList<CountryName> countryPickerOptions()
{
    // A copy, so that adding and sorting below leave the shared table in its own order.
    QList<CountryName> options = countryNames();
    for (const CountryName& extra : additionalCountryNames()) {
        // Compares codes, not names, so a country appears once even if the two tables worded it
        // differently. As the tables stand, only EU is added.
        if (!hasCode(options, extra.code))
            options.push_back(extra);
    }
    // Plain code-unit order of the lower-cased names, not a collation: the pickers have always listed
    // accented names after the plain ones.
    std::stable_sort(options.begin(), options.end(), [](const CountryName& a, const CountryName& b) {
        // Lower-casing both sides keeps capitals inside a name from affecting the order. The å of
        // "Åland Islands" is U+00E5, above the z at U+007A, so that entry comes after Zimbabwe;
        // likewise "Côte d'Ivoire" follows Czechia.
        return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive) < 0;
    });
    return options;
}

std::optional<QString> resolveCountryCode(const QString& text)
{
    // Only the outer blanks go. Blanks inside a name must match the table, so "South  Korea" with
    // two blanks is not found.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString upper = trimmed.toUpper();
    // Codes are tried before names. " gb " becomes "GB" and is returned at once, and "eu" gets its
    // answer from the second table. The upper-cased text is itself the code, so no row has to be
    // fetched.
    if (hasCode(countryNames(), upper) || hasCode(additionalCountryNames(), upper))
        return upper;
    // From here the text can only be a name, and codeByName wants it in lower case: "United
    // KINGDOM" becomes "united kingdom" and gives GB.
    const QString lowered = trimmed.toLower();
    if (auto code = codeByName(countryNames(), lowered))
        return code;
    // Decides the outcome for what is left: "european union" gives EU, and any other text gives
    // none. Callers must be ready for none, as there is no fallback country here.
    return codeByName(additionalCountryNames(), lowered);
}
