#pragma once
#include "features/auth/PickerOption.h"

#include <QStringList>

#include <vector>

// The choices of the registration's locale step, labelled as the pickers show them.
class RegistrationLocaleOptions {
public:
    // "<code> — <name>" → code, in the platform's fixed order (54 currencies).
    static std::vector<PickerOption> currencies();
    // Every location of the time-zone database, sorted by plain text comparison; "UTC" alone when the
    // database has none.
    static QStringList timeZoneNames();
    // Options whose lower-cased label or value contains the trimmed, lower-cased query, in their order;
    // all of them for an empty query.
    static std::vector<PickerOption> filter(const std::vector<PickerOption>& options, const QString& query);
};
