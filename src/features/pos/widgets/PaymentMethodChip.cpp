/*
 * Supplies a payment chip with its method's name, icon and green tone, leaving painting and size
 * to the base class. The owner picks the icon through iconForMethod beforehand and passes it in.
 */
#include "features/pos/widgets/PaymentMethodChip.h"

#include "core/config/BootstrapCache.h"
#include "features/pos/BankDetails.h"
#include "features/pos/widgets/PaymentTones.h"

namespace {

// Falls back to the registry's general icon if the wallet name is unknown, then sets the requested
// style on whichever icon was found.
SduiIconRegistry::Icon walletIcon(SduiIconRegistry::Style style)
{
    SduiIconRegistry::Icon icon =
        SduiIconRegistry::named(QStringLiteral("account_balance_wallet")).value_or(SduiIconRegistry::fallbackIcon());
    icon.style = style;
    return icon;
}

} // namespace

PaymentMethodChip::PaymentMethodChip(const PaymentMethodModel& method, bool selected, SduiIconRegistry::Icon icon,
                                     std::optional<QString> walletBalanceText, QWidget* parent)
    : PaymentChipButton(std::move(icon), method.name, std::move(walletBalanceText), selected,
                        Look{paymentTones::green(), 10, 18, 13}, parent)
{
    // Named after the method key, so a chip can be found by its method.
    setObjectName(QStringLiteral("paymentMethodChip_") + BankDetails::methodKey(method));
}

SduiIconRegistry::Icon PaymentMethodChip::iconForMethod(const QString& key)
{
    if (key.toLower() == QStringLiteral("wallet"))
        return walletIcon(SduiIconRegistry::Style::filled);
    if (const auto schema = BootstrapCache::instance().paymentMethodFor(key)) {
        const QString name = schema->icon.isEmpty() ? QStringLiteral("payments") : schema->icon;
        return SduiIconRegistry::resolve(std::optional<QString>(name));
    }
    // Reached only for keys the cached settings do not know; the key itself is tried as an icon
    // name.
    return SduiIconRegistry::resolve(std::optional<QString>(key), walletIcon(SduiIconRegistry::Style::outlined));
}
