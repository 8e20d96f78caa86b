#pragma once
// How an amount the cashier types is read. The machine's decimal separator is accepted ("12,50" on a
// German keyboard), and so is "." on every machine (numeric keypads send it); thousands separators are not,
// because "1.234" would otherwise mean two different amounts on two machines. Text that is no amount gives
// none, never 0: a typo must not turn into "nothing paid".

#include <QLocale>
#include <QString>

#include <optional>

class TypedAmount {
public:
    // Blanks around the number are allowed; negative, infinite and NaN values are no amount.
    static std::optional<double> parse(const QString& text, const QLocale& locale = QLocale());
    // parse(), in whole units of the smallest coin `decimals` counts (money::round): typed money is an amount
    // somebody can pay from the moment it is typed, "10.005" is 10.01.
    static std::optional<double> parseMoney(const QString& text, int decimals, const QLocale& locale = QLocale());

    // The message shown under a field whose text is no amount.
    static QString invalidMessage();
};
