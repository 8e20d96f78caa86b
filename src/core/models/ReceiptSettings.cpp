/*
 * Reads and writes the five document texts of the tenant settings, prefixes, terms and bank
 * details, under matching keys in both directions. One field of a wrong type makes the whole read
 * throw, so a partly filled record is never returned.
 */
#include "core/models/ReceiptSettings.h"

#include "core/models/RecordJson.h"

ReceiptSettings ReceiptSettings::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ReceiptSettings");
    ReceiptSettings s;
    s.invoicePrefix = json::strictString(o, "invoice_prefix");
    s.quotationPrefix = json::strictString(o, "quotation_prefix");
    s.invoiceTerms = json::strictString(o, "invoice_terms");
    s.quoteTerms = json::strictString(o, "quote_terms");
    s.bankDetails = json::strictString(o, "bank_details");
    return s;
}

boost::json::object ReceiptSettings::toJson() const
{
    // All five keys are written even when their texts are empty.
    json::Object o;
    o["invoice_prefix"] = json::str(invoicePrefix);
    o["quotation_prefix"] = json::str(quotationPrefix);
    o["invoice_terms"] = json::str(invoiceTerms);
    o["quote_terms"] = json::str(quoteTerms);
    o["bank_details"] = json::str(bankDetails);
    return o;
}
