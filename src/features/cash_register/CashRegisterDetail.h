#pragma once

#include "core/json/Json.h"
#include "core/models/CashRegisterModel.h"
#include "core/models/CashRegisterTransactionModel.h"

#include <optional>
#include <string_view>
#include <vector>

// The answer of a shift's detail: the server's figures of the shift, the shift itself and its movements.
struct CashRegisterDetail {
    // The figure keys the register screen reads; each must be a JSON number (or null, or absent).
    static constexpr std::string_view expectedCashKey = "expected_cash";
    static constexpr std::string_view cashInKey = "cash_in";
    static constexpr std::string_view cashOutKey = "cash_out";
    static constexpr std::string_view totalSalesKey = "total_sales";

    json::Object metrics;
    CashRegisterModel registerShift;
    std::vector<CashRegisterTransactionModel> transactions;

    // Reads "metrics" (an empty map when missing or null), "register" (required) and "transactions" (empty
    // when missing or null). Throws json::TypeError for anything of another shape.
    static CashRegisterDetail fromJson(const json::Object& answer);

    // A figure of `metrics`: none when absent, null or not a number.
    static std::optional<double> metric(const json::Object& metrics, std::string_view key);
};
