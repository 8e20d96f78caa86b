#pragma once
// "cash_tendered_field": the cash a customer hands over at a server-described sale. The cashier types the
// amount or taps a quick amount; the change due against the description's "total" is shown, and the amount
// is kept in the page's form values with exactly two decimals ("1250.50"). The field keeps the text as
// typed. Its keys are read once, when it is built. Amounts meet the total in whole units of the company's
// currency (money::compare): a quick 20.14 is the exact amount of a total of 20.141875.

#include "core/json/Json.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;

class SduiCashTenderedField : public QWidget {
    Q_OBJECT
public:
    SduiCashTenderedField(const json::Object& description, QWidget* parent);

    static QWidget* build(QWidget* context, const json::Object& description);

    // The number rule of the amount: a JSON number as it is; any other value as text with every character
    // but digits, "." and "-" removed, read as a decimal amount; 0 when that is no amount.
    static double numberOf(const json::Value* value);

    double tendered() const { return tendered_; }
    double changeDue() const;
    QLineEdit* input() const { return input_; }

private:
    void commit(double amount, bool writeField);
    void refresh();

    QString name_;
    double total_ = 0;
    int decimals_ = 2;
    QString currency_;
    double tendered_ = 0;
    QLineEdit* input_ = nullptr;
    QLabel* change_ = nullptr;
    std::vector<std::pair<double, QAbstractButton*>> chips_;
};
