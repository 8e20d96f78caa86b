#pragma once

#include <QString>

#include <optional>
#include <vector>

// One metric card: its figure, its change against the comparison period and a small series.
struct MetricCardData {
    QString value;
    // None when the analytics answer carries nothing to compare the figure with.
    std::optional<QString> change;
    bool isPositive = true;
    // Empty when the answer carries no history for the figure: the card draws no line rather than a made-up one.
    std::vector<double> sparkline;

    bool operator==(const MetricCardData&) const = default;
};
