#pragma once
#include "core/models/SaleModel.h"

#include <QDateTime>
#include <QString>

// How the sale list and the sale detail word a sale.
class SaleDisplay {
public:
    // The state a sale is shown in: cancelled wins over a balance due, which is one of at least one whole unit
    // of the smallest coin `decimals` counts (money::owes).
    enum class State { cancelled, due, paid };
    static State stateOf(const SaleModel& sale, int decimals = 2);
    // "Cancelled", "Due", "Paid".
    static QString badgeText(State state);

    // An instant in the tenant's time zone, "Mar 5, 2026 · 2:07 PM".
    static QString instantText(const QDateTime& instant);
    // "Mar 5": the date chip of a range.
    static QString shortDate(const QDate& date);
};
