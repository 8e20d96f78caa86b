#pragma once

#include "core/models/MetricCardData.h"

// The four metric cards of the redesigned dashboard.
struct MetricsSummaryData {
    MetricCardData revenue;
    MetricCardData orders;
    MetricCardData customers;
    MetricCardData lowStock;

    bool operator==(const MetricsSummaryData&) const = default;
};
