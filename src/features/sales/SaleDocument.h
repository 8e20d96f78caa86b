#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/documents/ReceiptLine.h"
#include "core/json/Json.h"
#include "core/models/SaleModel.h"

#include <QString>

struct CompanyModel;

// A listed sale as a finished document: its item lines read leniently (the detail rows and the document
// lines read them the same way) and the record the invoice actions take.
class SaleDocument {
public:
    // "name" ("Item"), "quantity" else "qty" (1), "price" (0), "total" (quantity × price); a value of
    // another type counts as missing.
    static ReceiptLine lineOf(const json::Object& item);
    // The quantity as it came: a whole JSON number without decimals ("2"), a JSON decimal in its shortest
    // form with at least one decimal ("1.5", "2.0"); "1" when missing.
    static QString quantityText(const json::Object& item);

    // The invoice of a sale of the company (none: no company). A sale with a balance goes with what was
    // paid and what is still due, so the document never reads as settled.
    static InvoiceActionsData actionsData(const SaleModel& sale, const CompanyModel* company);

    // tax ÷ (total − tax) × 100, 0 when total − tax is not above 0.
    static double taxRate(double total, double tax);
};
