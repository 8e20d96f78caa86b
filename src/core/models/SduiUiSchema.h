#pragma once

#include "core/json/Json.h"
#include "core/models/SduiActionPillSchema.h"
#include "core/models/SduiPaymentMethodSchema.h"
#include "core/models/SduiStatusSchema.h"
#include "core/models/SduiTaxConfigSchema.h"

#include <QString>

#include <utility>
#include <vector>

// The UI settings of the tenant bootstrap: payment methods, status label looks, tax display and the cart's
// action pills. The status maps keep the server's order, which the stored copy repeats.
struct SduiUiSchema {
    using StatusGroup = std::vector<std::pair<QString, SduiStatusSchema>>;

    std::vector<SduiPaymentMethodSchema> paymentMethods;
    std::vector<std::pair<QString, StatusGroup>> statusLabels;
    SduiTaxConfigSchema taxConfiguration;
    std::vector<SduiActionPillSchema> actionPills;

    // Any value is accepted; a non-object gives the empty settings. A bad tax share throws json::TypeError.
    static SduiUiSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // The look of one status of one group, or nullptr.
    const SduiStatusSchema* status(const QString& group, const QString& name) const;

    bool operator==(const SduiUiSchema&) const = default;
};
