#pragma once
// The rules the register dialogs share for amounts: how a typed amount is read, and how a difference
// between counted and expected cash is worded.

#include <QString>
#include <QStringList>

#include <optional>

class CurrencyFormatter;

class CashAmounts {
public:
    // Two amounts closer than this are the same money.
    static constexpr double tolerance = 0.001;

    // A decimal number with "." as the point; blanks around it are allowed, thousands separators and comma
    // decimals are not ("12,50" is no amount). Infinities and NaN are no amount either.
    static std::optional<double> parse(const QString& text);

    // The expected cash as the counted field starts: two decimals after a point (150 -> "150.00").
    static QString fieldText(double amount);

    static bool matches(double difference) { return difference >= -tolerance && difference <= tolerance; }

    // The live line of the close dialog: "Matches expected cash.", or "Over by $10.50" / "Short by $10.00".
    static QString liveDifference(double difference, const CurrencyFormatter& money);
    // The message after a close, from the difference the server reports (none counts as 0):
    // "Register closed. Cash matched exactly." or "Register closed. Short by $2.00.".
    static QString closedMessage(std::optional<double> difference, const CurrencyFormatter& money);

    // The reason codes of a movement type ("cash_in" or "cash_out"), the default first, and how the list
    // shows a code ("petty_cash" -> "petty cash").
    static QStringList categories(const QString& type);
    static QString categoryLabel(const QString& code);

private:
    // "Over by $x" / "Short by $x", the amount without its sign.
    static QString overOrShort(double difference, const CurrencyFormatter& money);
};
