#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/json/Json.h"
#include "features/service_orders/ServiceOrderModel.h"

#include <optional>

struct CompanyModel;

// The invoice of a settled service order, handed to the invoice actions. Built from the server's invoice
// envelope where it has one, the order filling what the envelope lacks, and from the order alone otherwise.
// The issuer, currency, tax label and country rules are the signed-in company's; the amount due is the order's
// own balance, never a fixed 0.
class ServiceOrderInvoice {
public:
    static constexpr const char* fallbackCompanyName = "Service Center";

    static InvoiceActionsData build(const ServiceOrderModel& order, const std::optional<json::Object>& envelope,
                                    const CompanyModel* company);
    // The lines of an order: its parts, then "Labor Charges" when labour is above 0. `decimals`: those of the
    // smallest coin (money::minorDecimals), which each part's amount is rounded to.
    static std::vector<ReceiptLine> orderLines(const ServiceOrderModel& order, int decimals = 2);
};
