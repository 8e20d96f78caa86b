#pragma once
#include "core/models/SaleModel.h"

#include <QDateTime>
#include <QString>

// How the sale list and the sale detail word a sale.
class SaleDisplay {
public:
    // The state a sale is shown in: cancelled wins over a balance due.
    enum class State { cancelled, due, paid };
    static State stateOf(const SaleModel& sale);
    // "Cancelled", "Due", "Paid".
    static QString badgeText(State state);

    // An instant in the tenant's time zone, "Mar 5, 2026 · 2:07 PM".
    static QString instantText(const QDateTime& instant);
    // "Mar 5": the date chip of a range.
    static QString shortDate(const QDate& date);
};
