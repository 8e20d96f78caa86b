/*
 * Reads one catalog link from JSON and words its expiry for display. The server's expired flag and
 * the expiry time are kept as separate facts, and expiryText() ranks them: the flag wins, then a
 * missing time, then the date. detailLine() puts that text after the product count.
 */
#include "features/storefront/PublishedCatalogModel.h"

#include "core/utils/CountText.h"
#include "core/utils/IsoDateTime.h"

PublishedCatalogModel PublishedCatalogModel::fromJson(const json::Value& value)
{
    PublishedCatalogModel model;
    const json::Object* object = json::asObject(value);
    if (!object)
        return model;
    if (const json::Value* id = json::find(*object, "id"))
        model.id = json::textForm(*id);
    model.title = json::readString(*object, "title");
    model.productCount = json::readInt(*object, "product_count");
    if (const std::optional<QString> expires = json::readOptString(*object, "expires_at"))
        model.expiresAt = IsoDateTime::parse(*expires);
    model.isExpired = json::readBool(*object, "is_expired");
    model.url = json::readString(*object, "url");
    return model;
}

QString PublishedCatalogModel::expiryText() const
{
    if (isExpired)
        return QStringLiteral("Expired");
    if (!expiresAt)
        return QStringLiteral("No expiry");
    // The time is made local before its date is taken, since the day can differ: 23:30 UTC is
    // already the next day at UTC+2.
    return QStringLiteral("Expires ") + expiresAt->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString PublishedCatalogModel::detailLine() const
{
    return countText(productCount, QStringLiteral("product"), QStringLiteral("products")) + QStringLiteral(" \u00B7 ")
           + expiryText();
}
