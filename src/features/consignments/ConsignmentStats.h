#pragma once
#include "core/json/Json.h"

// The counts above the consignment list. Whole numbers (a decimal count is cut); missing or null gives 0.
struct ConsignmentStats {
    qint64 dispatched = 0;
    qint64 reconciled = 0;
    qint64 finalized = 0;

    // Throws json::TypeError for a count that is no number.
    static ConsignmentStats fromJson(const json::Object& stats);
};
