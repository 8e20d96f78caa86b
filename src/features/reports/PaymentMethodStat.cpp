/*
 * Builds the figures of one payment method from a JSON object, handing in the struct's own
 * defaults as the fallbacks.
 */
#include "features/reports/PaymentMethodStat.h"

#include "core/models/RecordJson.h"

PaymentMethodStat PaymentMethodStat::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "PaymentMethodStat");
    PaymentMethodStat m;
    // A record without a method reads as "cash".
    m.method = json::strictString(o, "method", m.method);
    m.amount = json::strictDouble(o, "amount", m.amount);
    m.count = json::strictWhole(o, "count", m.count);
    m.share = json::strictDouble(o, "share", m.share);
    return m;
}
