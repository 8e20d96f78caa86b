#pragma once

#include <QString>

// The greeting at the top of the redesigned dashboard.
struct GreetingData {
    QString title;    // "Good Morning, <name>!"
    QString subtitle;

    bool operator==(const GreetingData&) const = default;
};
