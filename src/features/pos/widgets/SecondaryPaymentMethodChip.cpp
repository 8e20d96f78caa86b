/*
 * Dresses the shared payment chip for a secondary method, choosing its icon from the method's key
 * and falling back to a fixed glyph when the icon registry does not know the name.
 */
#include "features/pos/widgets/SecondaryPaymentMethodChip.h"

#include "features/pos/BankDetails.h"
#include "features/pos/widgets/PaymentTones.h"

SecondaryPaymentMethodChip::SecondaryPaymentMethodChip(const PaymentMethodModel& method, bool selected, QWidget* parent)
    : PaymentChipButton(SduiIconRegistry::named(iconNameFor(BankDetails::methodKey(method)))
                            .value_or(SduiIconRegistry::resolve(qint64(0xe8a1))), // payment
                        method.name, std::nullopt, selected, Look{paymentTones::amber(), 8, 15, 12}, parent)
{
    setObjectName(QStringLiteral("secondaryMethodChip_") + BankDetails::methodKey(method));
}

QString SecondaryPaymentMethodChip::iconNameFor(const QString& key)
{
    // The first match wins, so the order matters: "BANK_CARD" contains both "card" and "bank" and
    // gets credit_card, because card is tested earlier.
    const QString k = key.toLower();
    if (k.contains(QStringLiteral("cash")))
        return QStringLiteral("payments");
    if (k.contains(QStringLiteral("card")))
        return QStringLiteral("credit_card");
    if (k.contains(QStringLiteral("bank")) || k.contains(QStringLiteral("transfer")))
        return QStringLiteral("account_balance");
    if (k.contains(QStringLiteral("upi")))
        return QStringLiteral("qr_code");
    return QStringLiteral("payment");
}
