#pragma once
#include "core/models/PaymentMethodModel.h"
#include "features/pos/widgets/PaymentChipButton.h"

// The smaller chip of the method that pays what the store wallet does not cover; amber while chosen.
class SecondaryPaymentMethodChip : public PaymentChipButton {
    Q_OBJECT
public:
    SecondaryPaymentMethodChip(const PaymentMethodModel& method, bool selected, QWidget* parent = nullptr);

    // By what the lower-cased key contains, tested in this order: cash, card, bank or transfer, upi; else
    // a generic payment icon. The glyph's name is returned.
    static QString iconNameFor(const QString& key);
};
