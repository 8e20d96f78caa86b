#pragma once
#include "core/models/PaymentMethodModel.h"
#include "features/pos/widgets/PaymentChipButton.h"

#include <optional>

// The chip of one payment method in the cart's payment block: green while chosen; the store wallet's chip
// also shows the attached customer's balance. Tapping it is the owner's business (clicked()).
class PaymentMethodChip : public PaymentChipButton {
    Q_OBJECT
public:
    PaymentMethodChip(const PaymentMethodModel& method, bool selected, SduiIconRegistry::Icon icon,
                      std::optional<QString> walletBalanceText, QWidget* parent = nullptr);

    // The icon of a method key: the filled wallet for "wallet"; else the icon the tenant's settings give
    // the method ("payments" when they name none); else the icon named like the key, or the outlined wallet.
    static SduiIconRegistry::Icon iconForMethod(const QString& key);
};
