#pragma once
#include "core/json/Json.h"
#include "features/sales_targets/UserTargetModel.h"

#include <QDate>
#include <QString>

#include <vector>

// One month's sales targets: the company target and note, its progress as the server computed it, and the
// salespeople's targets in the server's order.
struct SalesTargetsBundle {
    int year = 0;
    int month = 0;
    double companyTargetAmount = 0.0;
    QString companyNotes;
    double achieved = 0.0;
    double percentage = 0.0;
    double remaining = 0.0;
    qint64 remainingDays = 1;
    double dailyRunRateNeeded = 0.0;
    std::vector<UserTargetModel> userTargets;

    // The answer's top-level keys; a missing year or month is that of `today`. An "overall_progress" that is
    // not an object, "user_targets" that is not a list of objects, or a value of the wrong type throws
    // json::TypeError.
    static SalesTargetsBundle fromJson(const json::Value& value, QDate today);

    // The fill of the company progress bar: achieved ÷ target within 0 and 1; 0 without a target above 0.
    double progress() const;

    bool operator==(const SalesTargetsBundle&) const = default;
};
