#pragma once
// The tenant settings as one load gives them.

#include "core/models/FinancialSettings.h"
#include "core/models/NavConfig.h"
#include "core/models/ProfileSettings.h"
#include "core/models/ReceiptSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TenantSettingsBundle {
    ProfileSettings profile;
    ReceiptSettings receipts;
    FinancialSettings financial;
    NavConfig nav;
    QStringList timezones;
    // The profile's "primary_color" as the server sent it. The profile record fills a default colour in
    // when the server sends none, which must not pass for the tenant's choice.
    std::optional<QString> profilePrimaryColor;
};
