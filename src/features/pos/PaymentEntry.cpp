/*
 * Turns one payment row into JSON, leaving out tendered cash that was not set.
 */
#include "features/pos/PaymentEntry.h"

json::Object PaymentEntry::toJson() const
{
    json::Object o;
    o["payment_method"] = json::str(methodCode);
    o["amount"] = amount;
    if (tendered)
        o["tendered"] = *tendered;
    o["change_returned"] = changeReturned;
    return o;
}
