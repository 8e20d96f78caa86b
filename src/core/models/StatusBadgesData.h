#pragma once

#include <QString>

#include <optional>

// The badges beside the greeting.
struct StatusBadgesData {
    QString dateText; // "5 Mar 2025"
    // No weather source exists behind the dashboard, so there is never a weather text to show.
    std::optional<QString> weatherText;

    bool operator==(const StatusBadgesData&) const = default;
};
