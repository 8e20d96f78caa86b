/*
 * Maps a sale to its display state and turns states, instants and dates into the texts shown for
 * them; it holds no state.
 */
#include "features/sales/SaleDisplay.h"

#include "core/services/TenantTimeService.h"
#include "core/utils/MoneyMath.h"

#include <QLocale>

SaleDisplay::State SaleDisplay::stateOf(const SaleModel& sale, int decimals)
{
    if (sale.isCancelled())
        return State::cancelled;
    return money::owes(sale.dueAmount, decimals) ? State::due : State::paid;
}

QString SaleDisplay::badgeText(State state)
{
    switch (state) {
    case State::cancelled: return QStringLiteral("Cancelled");
    case State::due: return QStringLiteral("Due");
    case State::paid: break;
    }
    return QStringLiteral("Paid");
}

QString SaleDisplay::instantText(const QDateTime& instant)
{
    return TenantTimeService::instance().instantText(instant);
}

QString SaleDisplay::shortDate(const QDate& date)
{
    // The fixed English locale keeps month names from following the device's language.
    return QLocale(QLocale::English).toString(date, QStringLiteral("MMM d"));
}
