#pragma once
#include <QString>

// One choice of a searchable picker: what the user sees and searches, and what the field holds.
struct PickerOption {
    QString label;
    QString value;
    bool operator==(const PickerOption&) const = default;
};
