/*
 * Turns a past shift into ready-made texts and an outcome, so that the row's view needs no money
 * or date logic.
 */
#include "features/cash_register/RegisterHistoryRow.h"

#include "core/providers/SignedInCompany.h"
#include "core/services/TenantTimeService.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/cash_register/CashAmounts.h"


QString RegisterHistoryRow::formatOpenedAt(const QDateTime& instant)
{
    return TenantTimeService::instance().instantText(instant);
}

RegisterHistoryRow RegisterHistoryRow::of(const CashRegisterModel& shift, const CurrencyFormatter& money)
{
    RegisterHistoryRow row;
    row.title = shift.terminalId;
    row.subtitle = shift.openedAt ? formatOpenedAt(*shift.openedAt) : QString();
    row.amount = money.format(shift.countedClosingBalance.value_or(0.0));
    const double difference = shift.cashDifference.value_or(0.0);
    // Tested before the sign, so a difference that counts as matching is not shown as over or
    // short. A missing difference is compared as 0.0.
    if (CashAmounts::matches(difference, signedInMinorDecimals())) {
        row.difference = QStringLiteral("Matched");
        row.outcome = Outcome::matched;
    } else if (difference > 0) {
        row.difference = u'+' + money.format(difference);
        row.outcome = Outcome::over;
    } else {
        // A negative amount brings its own minus, while the branch above adds the plus itself.
        row.difference = money.format(difference);
        row.outcome = Outcome::short_;
    }
    return row;
}
