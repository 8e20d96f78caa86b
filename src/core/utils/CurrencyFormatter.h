#pragma once
// Money text: the symbol directly in front of the digits, "," grouping, "." decimals, always two decimals,
// "-" before the symbol. These are the en_US conventions whatever the interface language; the tenant's
// decimals and symbol-position settings deliberately do not reach this formatter.

#include <QString>

struct CompanyModel;

class CurrencyFormatter {
public:
    explicit CurrencyFormatter(QString symbol);

    // The formatter for the signed-in company: its symbol, or "$" when there is no company or it has none.
    static CurrencyFormatter forCompany(const CompanyModel* company);

    const QString& symbol() const { return symbol_; }

    // 1234.5 -> "$1,234.50"; -1234.5 -> "-$1,234.50"; -0.004 -> "-$0.00"; NaN -> "NaN"; -inf -> "-$∞".
    QString format(double value) const;

private:
    QString symbol_;
};
