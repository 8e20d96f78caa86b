#pragma once
#include "core/models/CashRegisterModel.h"

#include <QString>

class CurrencyFormatter;

// What one past shift shows in the register history.
struct RegisterHistoryRow {
    enum class Outcome { matched, over, short_ };

    QString title;      // the terminal
    QString subtitle;   // when it opened, in the tenant's time zone; empty without an opening time
    QString amount;     // the counted cash (0 when none)
    QString difference; // "Matched", "+$5.00" or "-$5.00"
    Outcome outcome = Outcome::matched;

    // "MMM d, y · h:mm a" in English.
    static QString formatOpenedAt(const QDateTime& instant);
    static RegisterHistoryRow of(const CashRegisterModel& shift, const CurrencyFormatter& money);
};
