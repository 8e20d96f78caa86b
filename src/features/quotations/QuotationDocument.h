#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/models/QuotationModel.h"

struct CompanyModel;

// What the invoice actions sheet gets for a quotation: its lines and totals with the company's wording.
class QuotationDocument {
public:
    // `company` null: no company signed in ("$", "Tax", no tax id). The tax rate is taken over the line
    // amounts the tax was computed on (before the discount), so a whole-quotation rule reads as itself.
    static InvoiceActionsData actionsData(const QuotationModel& quotation, const CompanyModel* company);
};
