#pragma once
// The rules the register dialogs share for amounts: how a typed amount is read, and how a difference
// between counted and expected cash is worded (in the current language; English below). Differences count in whole units of the currency, as the
// dialog shows the amounts (money::difference): a count of $120.14 matches an expected 120.141875.
// `decimals` is money::minorDecimals of the company's currency.

#include <QString>
#include <QStringList>

#include <optional>

class CurrencyFormatter;

class CashAmounts {
public:
    // A decimal number with "." as the point; blanks around it are allowed, thousands separators and comma
    // decimals are not ("12,50" is no amount). Infinities and NaN are no amount either.
    static std::optional<double> parse(const QString& text);
    // A typed amount of money as parse() reads it, in whole units of the smallest coin `decimals` counts
    // (money::round): a float of 100.005 is 100.01, and that is what is sent and compared.
    static std::optional<double> amount(const QString& text, int decimals);

    // The expected cash as the counted field starts: two decimals after a point (150 -> "150.00").
    static QString fieldText(double amount);

    // No difference worth a unit of the currency (the server's difference of 0.0019 is none).
    static bool matches(double difference, int decimals = 2);

    // The live line of the close dialog: "Matches expected cash.", or "Over by $10.50" / "Short by $10.00".
    static QString liveDifference(double difference, const CurrencyFormatter& money, int decimals = 2);
    // The message after a close, from the difference the server reports (none counts as 0):
    // "Register closed. Cash matched exactly." or "Register closed. Short by $2.00.".
    static QString closedMessage(std::optional<double> difference, const CurrencyFormatter& money, int decimals = 2);

    // The reason codes of a movement type ("cash_in" or "cash_out"), the default first, and how the list
    // shows a code ("petty_cash" -> "petty cash", or its words in the current language).
    static QStringList categories(const QString& type);
    static QString categoryLabel(const QString& code);

private:
    // "Over by $x" / "Short by $x", the amount without its sign.
    static QString overOrShort(double difference, const CurrencyFormatter& money);
};
