/*
 * Reads a shift's detail from JSON and fails early on a wrong shape. fromJson() checks the known
 * figures once but keeps the whole metrics object, and metric() later picks single figures from it
 * without throwing.
 */
#include "features/cash_register/CashRegisterDetail.h"

#include <string>

namespace {

// Treats a field that is null like one that is missing, so callers test a single pointer.
const json::Value* present(const json::Object& o, std::string_view key)
{
    const json::Value* v = o.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

} // namespace

CashRegisterDetail CashRegisterDetail::fromJson(const json::Object& answer)
{
    CashRegisterDetail detail;
    if (const json::Value* metrics = present(answer, "metrics")) {
        if (!metrics->is_object())
            throw json::TypeError("JSON field \"metrics\" must be an object");
        detail.metrics = metrics->get_object();
        // The returned values are dropped; the calls are made only for the exception they throw on
        // a wrong type.
        for (std::string_view key : {expectedCashKey, cashInKey, cashOutKey, totalSalesKey})
            json::strictOptDouble(detail.metrics, key); // a figure sent as text fails the answer
    }
    const json::Value* shift = present(answer, "register");
    if (!shift)
        throw json::TypeError("JSON field \"register\" is required");
    detail.registerShift = CashRegisterModel::fromJson(*shift);
    if (const json::Value* list = present(answer, "transactions")) {
        if (!list->is_array())
            throw json::TypeError("JSON field \"transactions\" must be an array");
        // The movements stay in the order in which the server sent them.
        for (const json::Value& entry : list->get_array())
            detail.transactions.push_back(CashRegisterTransactionModel::fromJson(entry));
    }
    return detail;
}

std::optional<double> CashRegisterDetail::metric(const json::Object& metrics, std::string_view key)
{
    const json::Value* v = present(metrics, key);
    // Any kind of JSON number passes, so an integer 12 is read as 12.0.
    if (!v || !v->is_number())
        return std::nullopt;
    return v->to_number<double>();
}
