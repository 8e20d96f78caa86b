#pragma once

#include "core/json/Json.h"

#include <QString>

// One cash movement into or out of a register shift. The client keeps only its id.
struct CashRegisterTransactionModel {
    QString id;

    // Throws json::TypeError for a value that is no object.
    static CashRegisterTransactionModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const CashRegisterTransactionModel&) const = default;
};
