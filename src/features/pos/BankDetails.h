#pragma once
// The account details shown under the payment chips when the chosen method is a bank transfer or UPI
// method that carries them.

#include "core/json/Json.h"
#include "core/models/PaymentMethodModel.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class BankDetails {
public:
    // The key a payment method is chosen by: its code, or its id when the code is empty.
    static QString methodKey(const PaymentMethodModel& method);
    // What the cashier knows a method by: the name of the method chosen by `key` (matched by key or id, the
    // first match), or the key itself when the list holds no such method or its name is empty.
    static QString methodLabel(const std::vector<PaymentMethodModel>& methods, const QString& key);

    // The metadata of the chosen method (matched by key or id, the first match) when its key names a bank,
    // transfer or UPI method and at least one metadata value prints as non-empty text; none otherwise.
    static std::optional<json::Object> metadataFor(const std::vector<PaymentMethodModel>& methods,
                                                   const QString& selectedKey);

    // The rows to show, in the fixed order bank, holder, account number, IFSC, UPI id: (caption in the current
    // language, value as text) for each of those keys whose value prints non-empty. Other keys are not shown.
    static std::vector<std::pair<QString, QString>> rows(const json::Object& metadata);
};
