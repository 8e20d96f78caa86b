/*
 * Builds the currency and time-zone choices for a registration and narrows a list of choices to
 * those matching a typed query. The two lists are made anew on each call, one from a built-in
 * table and one from Qt's time-zone database. filter() works on whatever options it is given and
 * keeps no state.
 */
#include "features/auth/RegistrationLocaleOptions.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

std::vector<PickerOption> RegistrationLocaleOptions::currencies()
{
    static const char* const table[][2] = {
        {"USD", "US Dollar"},         {"EUR", "Euro"},                {"GBP", "British Pound"},
        {"AUD", "Australian Dollar"}, {"CAD", "Canadian Dollar"},     {"NZD", "New Zealand Dollar"},
        {"CHF", "Swiss Franc"},       {"JPY", "Japanese Yen"},        {"CNY", "Chinese Yuan"},
        {"HKD", "Hong Kong Dollar"},  {"SGD", "Singapore Dollar"},    {"INR", "Indian Rupee"},
        {"PKR", "Pakistani Rupee"},   {"BDT", "Bangladeshi Taka"},    {"LKR", "Sri Lankan Rupee"},
        {"NPR", "Nepalese Rupee"},    {"AED", "UAE Dirham"},          {"SAR", "Saudi Riyal"},
        {"QAR", "Qatari Riyal"},      {"KWD", "Kuwaiti Dinar"},       {"BHD", "Bahraini Dinar"},
        {"OMR", "Omani Rial"},        {"JOD", "Jordanian Dinar"},     {"ILS", "Israeli Shekel"},
        {"TRY", "Turkish Lira"},      {"EGP", "Egyptian Pound"},      {"NGN", "Nigerian Naira"},
        {"GHS", "Ghanaian Cedi"},     {"KES", "Kenyan Shilling"},     {"TZS", "Tanzanian Shilling"},
        {"UGX", "Ugandan Shilling"},  {"ZAR", "South African Rand"},  {"MAD", "Moroccan Dirham"},
        {"BRL", "Brazilian Real"},    {"MXN", "Mexican Peso"},        {"ARS", "Argentine Peso"},
        {"CLP", "Chilean Peso"},      {"COP", "Colombian Peso"},      {"PEN", "Peruvian Sol"},
        {"IDR", "Indonesian Rupiah"}, {"MYR", "Malaysian Ringgit"},   {"THB", "Thai Baht"},
        {"PHP", "Philippine Peso"},   {"VND", "Vietnamese Dong"},     {"KRW", "South Korean Won"},
        {"RUB", "Russian Ruble"},     {"UAH", "Ukrainian Hryvnia"},   {"PLN", "Polish Zloty"},
        {"CZK", "Czech Koruna"},      {"HUF", "Hungarian Forint"},    {"RON", "Romanian Leu"},
        {"SEK", "Swedish Krona"},     {"NOK", "Norwegian Krone"},     {"DKK", "Danish Krone"},
    };
    std::vector<PickerOption> options;
    options.reserve(std::size(table));
    for (const auto& [code, name] : table) {
        // The first row becomes the label "USD — US Dollar" with the value "USD". fromLatin1 suits
        // the table because its texts are plain ASCII; the dash lies outside Latin-1 and so comes
        // from a UTF-16 literal.
        const QString c = QString::fromLatin1(code);
        options.push_back({c + QStringLiteral(" \u2014 ") + QString::fromLatin1(name), c});
    }
    return options;
}

QStringList RegistrationLocaleOptions::timeZoneNames()
{
    // Qt adds fixed-offset ids ("UTC+05:30") to the database's locations; they name no place.
    static const QRegularExpression offsetId(QStringLiteral("^UTC[+-]\\d\\d:\\d\\d$"));
    QStringList names;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const QString name = QString::fromLatin1(id);
        if (!offsetId.match(name).hasMatch())
            names.push_back(name);
    }
    // Tested after the filtering, so a database that offers fixed offsets alone also falls back to
    // UTC.
    if (names.isEmpty())
        return {QStringLiteral("UTC")};
    // Capitals sort before small letters here, as the comparison goes by character code.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    names.removeDuplicates();
    return names;
}

std::vector<PickerOption> RegistrationLocaleOptions::filter(const std::vector<PickerOption>& options,
                                                            const QString& query)
{
    // " Euro " becomes "euro" and finds "EUR — Euro" by its label. Spaces inside the query are
    // kept and the text must match in one piece, so "usd us dollar" finds nothing across the dash.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return options;
    std::vector<PickerOption> out;
    for (const PickerOption& o : options)
        if (o.label.toLower().contains(q) || o.value.toLower().contains(q))
            out.push_back(o);
    return out;
}
