#pragma once
#include "core/json/Json.h"

#include <QFrame>

// "Account Details" under the payment chips: bank, holder, account number, IFSC and UPI id of the chosen
// transfer method, display only. Hidden when none of them has a value.
class BankDetailsBox : public QFrame {
    Q_OBJECT
public:
    explicit BankDetailsBox(const json::Object& metadata, QWidget* parent = nullptr);

    int rowCount() const { return rows_; }

private:
    int rows_ = 0;
};
