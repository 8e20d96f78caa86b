/*
 * Builds both JSON forms of a cart line; the preview carries no ids, so a product can be
 * identified only from the other form.
 */
#include "features/pos_universal/LocalCartLine.h"

json::Object LocalCartLine::toApiItem() const
{
    json::Object item;
    item["product_id"] = productId;
    if (batchId)
        item["batch_id"] = *batchId;
    item["quantity"] = quantity;
    item["unit_price"] = unitPrice;
    return item;
}

json::Object LocalCartLine::toPreview() const
{
    json::Object preview;
    preview["title"] = json::str(title);
    preview["qty"] = quantity;
    preview["price"] = unitPrice;
    return preview;
}
