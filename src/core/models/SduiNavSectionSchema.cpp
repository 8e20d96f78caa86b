/*
 * Reads a navigation section, merges the ways its entries can be sent into one ordered list, and
 * writes it back in a form that carries them all. fromJson collects the entries, settles the key
 * and title, filters the list and then picks the custom title; the last two steps depend on that
 * order. The accessors derive the first entry, the rest and the heading from the stored list,
 * returning copies.
 */
#include "core/models/SduiNavSectionSchema.h"

#include "core/models/SduiJson.h"

#include <QSet>

namespace {

bool mentionsLeads(const SduiNavItemSchema& item)
{
    // A substring match that ignores case, applied to the key, the title and the target endpoint.
    const auto has = [](const QString& s) { return s.contains(QLatin1String("lead"), Qt::CaseInsensitive); };
    return has(item.key) || has(item.title) || (item.targetEndpoint && has(*item.targetEndpoint));
}

} // namespace

SduiNavSectionSchema SduiNavSectionSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    const json::Value* rawKey = m.if_contains("key");
    const QString ownerKey = (rawKey && !rawKey->is_null()) ? json::textForm(*rawKey) : QStringLiteral("(unknown)");

    SduiNavSectionSchema s;
    std::vector<SduiNavItemSchema> items = SduiNavItemSchema::listFromJson(json::find(m, {"items", "children"}),
                                                                           ownerKey, true);

    // The server may name the leading entry and its followers explicitly; they come first, in that order,
    // and replace the plain entries with the same keys.
    std::vector<SduiNavItemSchema> lead;
    if (const json::Value* first = m.if_contains("first_item"); first && first->is_object())
        lead.push_back(SduiNavItemSchema::fromJson(*first));
    if (const json::Value* sub = json::find(m, "sub_items")) {
        for (const json::Value& e : SduiJson::safeSduiList(*sub)) {
            if (e.is_object())
                lead.push_back(SduiNavItemSchema::fromJson(e));
        }
    }
    // With items a, b, c, a "first_item" b and a "sub_items" list holding d, the result is b, d,
    // a, c. Output of toJson names all its entries as leading ones, so reading it back drops the
    // plain copies and keeps the order.
    if (!lead.empty()) {
        QSet<QString> leadKeys;
        for (const SduiNavItemSchema& it : lead)
            leadKeys.insert(it.key);
        for (SduiNavItemSchema& it : items) {
            if (!leadKeys.contains(it.key))
                lead.push_back(std::move(it));
        }
        items = std::move(lead);
    }

    const QString rawTitle = SduiJson::text(m, {"label", "title"}).value_or(QString());
    s.key = SduiJson::text(m, {"key", "id"}).value_or(QString());
    // An empty "key" hides "id" here as well, and the title then supplies the key.
    if (s.key.isEmpty())
        s.key = SduiJson::keyFromTitle(rawTitle);
    s.title = rawTitle.isEmpty() ? s.key : rawTitle;

    // Leads belong to the CRM module; the cashier's section must not offer them.
    if (s.key == u"cashier_sales")
        std::erase_if(items, mentionsLeads);
    // The filter above ran on the merged list, so it covers the explicitly named leading entries
    // too.
    s.items = std::move(items);

    // A custom title of nothing but spaces counts as not given. The fallback comes after the
    // filter, so the title of a removed entry cannot become the heading.
    if (auto custom = SduiJson::text(m, "custom_title"); custom && !custom->trimmed().isEmpty())
        s.customTitle = custom->trimmed();
    else if (!s.items.empty())
        s.customTitle = s.items.front().title;

    s.color = SduiJson::text(m, {"color", "header_color"});
    return s;
}

boost::json::object SduiNavSectionSchema::toJson() const
{
    json::Object o;
    o["key"] = json::str(key);
    o["id"] = json::str(key);
    o["title"] = json::str(title);
    o["label"] = json::str(title);
    if (customTitle && !customTitle->isEmpty())
        o["custom_title"] = json::str(*customTitle);
    if (color)
        o["color"] = json::str(*color);
    json::Array list;
    for (const SduiNavItemSchema& it : items)
        list.emplace_back(it.toJson());
    o["items"] = std::move(list);
    if (!items.empty())
        o["first_item"] = items.front().toJson();
    // Holds the entries from the second on; with fewer than two the key is still written, with an
    // empty array.
    json::Array subs;
    for (const SduiNavItemSchema& it : subItems())
        subs.emplace_back(it.toJson());
    o["sub_items"] = std::move(subs);
    // The divider values are constants that fromJson does not read back.
    o["show_top_divider"] = true;
    o["divider_style"] = json::Object{{"color", "theme.divider"},
                                      {"alpha", 0.12},
                                      {"thickness", 1},
                                      {"horizontal_padding", 16},
                                      {"vertical_padding", 8}};
    return o;
}

std::optional<SduiNavItemSchema> SduiNavSectionSchema::firstItem() const
{
    if (items.empty())
        return std::nullopt;
    return items.front();
}

std::vector<SduiNavItemSchema> SduiNavSectionSchema::subItems() const
{
    // The guard is needed because begin() + 1 is not valid on an empty vector.
    if (items.size() < 2)
        return {};
    return std::vector<SduiNavItemSchema>(items.begin() + 1, items.end());
}

QString SduiNavSectionSchema::displayTitle() const
{
    // The first text that is not empty wins: custom title, then first entry's title, then the
    // section's own title.
    if (customTitle && !customTitle->isEmpty())
        return *customTitle;
    if (!items.empty() && !items.front().title.isEmpty())
        return items.front().title;
    return title;
}
