/*
 * Turns a tenant's menu overrides into a flat list of items plus section orders, and rebuilds the
 * nested menu from them. Reading takes a flat item list or flattens a tree, then applies fixed
 * moves for certain keys. In the flat list nesting is carried by parent keys: tree() checks each
 * item's chain of ancestors, groups the items by section and parent, and emits the groups
 * recursively. Writing stores both the flat items and that derived tree, so either form can be
 * read back.
 */
#include "core/models/NavConfig.h"

#include "core/models/NavJson.h"
#include "core/models/RecordJson.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Siblings without an order go after every ordered one.
constexpr qint64 kNoOrder = qint64(1) << 30;

// Appends each entry and then its descendants. Section, level and "parent_id" are overwritten from
// the entry's place in the tree before it is parsed. Only a top entry may bring its own positive
// level; below it, levels count on from the parent: a top entry at level 1 gives its children 2,
// and their children, at 3, are clamped to 2.
void visitTreeItems(const json::Value* list, const QString& section, const std::optional<QString>& parent,
                    int depth, std::vector<NavItemConfig>& out)
{
    for (json::Object element : NavJson::objects(list)) {
        const auto ownLevel = NavJson::integer(NavJson::get(element, "level"));
        const int level = (!parent && ownLevel && *ownLevel > 0) ? NavItemConfig::clampLevel(*ownLevel)
                                                                 : NavItemConfig::clampLevel(depth);
        // Taken before "children" is emptied below; the emptying keeps NavItemConfig::fromJson
        // from parsing the same descendants a second time.
        const json::Value children = element.contains("children") ? element.at("children") : json::Value();
        element["section"] = json::str(section);
        element["parent_id"] = parent ? json::str(*parent) : json::Value(nullptr);
        element["level"] = level;
        element["children"] = json::Array();
        NavItemConfig item = NavItemConfig::fromJson(element);
        const QString key = item.key;
        out.push_back(std::move(item));
        visitTreeItems(children.is_null() ? nullptr : &children, section, key, level + 1, out);
    }
}

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    return (text && !text->isEmpty()) ? text : std::nullopt;
}

} // namespace

std::vector<NavItemConfig> NavConfig::flattenTree(const json::Value* tree)
{
    std::vector<NavItemConfig> items;
    for (const json::Object& entry : NavJson::objects(tree)) {
        const QString section = RecordJson::readText(entry, "key", QString());
        // Entries get their section from here, so a section without a key is skipped with
        // everything in it.
        if (section.isEmpty())
            continue;
        visitTreeItems(NavJson::get(entry, "items"), section, std::nullopt, 0, items);
    }
    return items;
}

NavConfig NavConfig::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    NavConfig config;
    for (const json::Object& element : NavJson::objects(NavJson::get(o, "items")))
        config.items.push_back(NavItemConfig::fromJson(element));
    if (config.items.empty())
        config.items = flattenTree(NavJson::get(o, "tree"));

    // An entry matching "consignments" keeps its section. A lead entry keeps its parent key: if
    // that parent stays in "cashier_sales", tree() sees two sections and makes the entry a top
    // one.
    for (NavItemConfig& item : config.items) {
        if (item.key == u"consignments") {
            item.parent.reset();
            item.level = 0;
            item.children.clear();
        } else if (item.section == QStringLiteral("cashier_sales") && item.key.contains(u"lead")) {
            item.section = QStringLiteral("lead_ops");
        }
    }

    const json::Value* sectionList = NavJson::get(o, "sections");
    if (NavJson::list(sectionList).empty())
        sectionList = NavJson::get(o, "tree");
    for (const json::Object& element : NavJson::objects(sectionList))
        config.sections.push_back(NavSectionOrder::fromJson(element));
    return config;
}

boost::json::object NavConfig::toJson() const
{
    json::Array sectionList;
    for (const NavSectionOrder& s : sections)
        sectionList.push_back(s.toJson());
    json::Array itemList;
    for (const NavItemConfig& item : items) {
        json::Object written = item.toJson();
        json::eraseKey(written, "children");
        itemList.push_back(std::move(written));
    }
    json::Object o;
    o["sections"] = std::move(sectionList);
    o["items"] = std::move(itemList);
    json::Array nested = tree();
    if (!nested.empty())
        o["tree"] = std::move(nested);
    return o;
}

json::Array NavConfig::tree() const
{
    // The sections are dereferenced without a check further down, so this test must stay first.
    for (const NavItemConfig& item : items) {
        if (!item.section || item.section->isEmpty())
            return {};
    }

    // A later duplicate key wins, both for the entry and for its position.
    QHash<QString, int> indexOf;
    for (int i = 0; i < int(items.size()); ++i)
        indexOf.insert(items[size_t(i)].key, i);

    // Effective parents: the chain of ancestors must exist, stay in the item's section, not repeat a key and
    // hold at most two ancestors; otherwise the entry becomes a top entry of its section.
    using GroupKey = std::pair<QString, std::optional<QString>>;
    std::map<GroupKey, std::vector<int>> groups;
    for (int i = 0; i < int(items.size()); ++i) {
        const NavItemConfig& item = items[size_t(i)];
        std::optional<QString> parent = nonEmpty(item.parent);
        QStringList chain{item.key};
        std::optional<QString> cursor = parent;
        // Example in one section, with a under b under c under d: walking from a, the chain is {a,
        // b, c} when d comes up, so its size of 3 fails the test and a becomes a top entry. From b
        // the chain ends at {b, c, d}, so b stays under c. An item naming itself as parent fails
        // at once, its key being in the chain already.
        while (parent && cursor) {
            const auto found = indexOf.constFind(*cursor);
            if (chain.size() > 2 || found == indexOf.constEnd() || items[size_t(*found)].section != item.section ||
                chain.contains(*cursor)) {
                parent.reset();
                break;
            }
            chain << *cursor;
            cursor = nonEmpty(items[size_t(*found)].parent);
        }
        groups[{*item.section, parent}].push_back(i);
    }

    // Without duplicate keys nothing nests deeper than two ancestors; entries that share a key could
    // otherwise name each other in a loop, so the walk stops there.
    std::function<json::Array(const QString&, const std::optional<QString>&, int, int)> nodes =
        [&](const QString& section, const std::optional<QString>& parent, int depth, int nesting) {
            json::Array out;
            const auto group = groups.find({section, parent});
            if (group == groups.end() || nesting > 2)
                return out;
            std::vector<int> siblings = group->second;
            // Equal orders fall back to the position of the key in the item list; the sort is
            // stable, so entries sharing a key stay in read order.
            std::stable_sort(siblings.begin(), siblings.end(), [&](int a, int b) {
                const NavItemConfig& x = items[size_t(a)];
                const NavItemConfig& y = items[size_t(b)];
                const qint64 ox = x.order.value_or(kNoOrder);
                const qint64 oy = y.order.value_or(kNoOrder);
                if (ox != oy)
                    return ox < oy;
                return indexOf.value(x.key) < indexOf.value(y.key);
            });
            for (size_t i = 0; i < siblings.size(); ++i) {
                const NavItemConfig& item = items[size_t(siblings[i])];
                // Level and nesting differ: a top entry stored at level 1 puts its children at 2
                // although they nest only once, which is why the recursion limit counts nesting
                // and not depth.
                const int level = NavItemConfig::clampLevel(!parent && item.level >= 1 ? item.level : depth);
                const json::Value parentValue = parent ? json::str(*parent) : json::Value(nullptr);
                json::Object node;
                node["key"] = json::str(item.key);
                node["section"] = json::str(*item.section);
                node["parent"] = parentValue;
                node["parent_id"] = parentValue;
                node["level"] = level;
                // Positions replace the stored orders: siblings with orders 5, 9 and none are
                // written as 0, 1 and 2.
                node["order"] = qint64(i);
                node["visible"] = item.visible;
                node["children"] = nodes(section, item.key, level + 1, nesting + 1);
                out.push_back(std::move(node));
            }
            return out;
        };

    std::vector<NavSectionOrder> ordered = sections;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const NavSectionOrder& a, const NavSectionOrder& b) { return a.order < b.order; });
    // Sections used by an item but not listed are added at the end in item order; otherwise their
    // entries would be missing from the tree.
    for (const NavItemConfig& item : items) {
        const bool listed = std::any_of(ordered.begin(), ordered.end(),
                                        [&](const NavSectionOrder& s) { return s.key == *item.section; });
        if (!listed)
            ordered.push_back(NavSectionOrder{*item.section, qint64(ordered.size()), std::nullopt});
    }

    json::Array out;
    for (size_t j = 0; j < ordered.size(); ++j) {
        const NavSectionOrder& s = ordered[j];
        json::Object section;
        section["key"] = json::str(s.key);
        section["order"] = qint64(j);
        if (s.customTitle && !s.customTitle->isEmpty())
            section["custom_title"] = json::str(*s.customTitle);
        section["items"] = nodes(s.key, std::nullopt, 0, 0);
        out.push_back(std::move(section));
    }
    return out;
}
