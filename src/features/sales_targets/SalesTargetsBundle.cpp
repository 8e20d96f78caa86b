/*
 * Turns the server's answer for one month into a bundle and works out the fill of the progress
 * bar. Percentage, remaining amount and daily rate are taken as sent; only progress() calculates,
 * from the achieved and target amounts.
 */
#include "features/sales_targets/SalesTargetsBundle.h"

#include "core/api/ApiAnswer.h"
#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

#include <algorithm>

SalesTargetsBundle SalesTargetsBundle::fromJson(const json::Value& value, QDate today)
{
    const json::Object& o = RecordJson::requireObject(value, "SalesTargetsBundle");
    SalesTargetsBundle b;
    b.year = int(json::strictWhole(o, "year", today.year()));
    b.month = int(json::strictWhole(o, "month", today.month()));
    b.companyTargetAmount = json::strictDouble(o, "company_target_amount");
    b.companyNotes = json::strictString(o, "company_notes");
    const json::Object progress = ModelFields::strictObject(o, "overall_progress");
    b.achieved = json::strictDouble(progress, "achieved");
    b.percentage = json::strictDouble(progress, "percentage");
    b.remaining = json::strictDouble(progress, "remaining");
    b.remainingDays = json::strictWhole(o, "remaining_days", 1);
    b.dailyRunRateNeeded = json::strictDouble(o, "daily_run_rate_needed");
    for (const json::Value* entry : ApiAnswer::objects(o, "user_targets"))
        b.userTargets.push_back(UserTargetModel::fromJson(*entry));
    return b;
}

double SalesTargetsBundle::progress() const
{
    // Written as a negated comparison so that a NaN target also gives 0 and the division never
    // sees a zero. Achieving 1200 of 1000 gives 1.2, clamped to 1.
    if (!(companyTargetAmount > 0))
        return 0.0;
    return std::clamp(achieved / companyTargetAmount, 0.0, 1.0);
}
