/*
 * Turns the server's navigation sections into the menus of the home shell. compile() flattens each
 * section's item tree into tiles plus a child-to-parent map; sectionsFor() starts from that, drops
 * what the user may not see, applies the server's overrides for section, order and parent, and
 * returns sorted sections. group() splits one such section into top-level tiles and children for
 * display. Nesting is carried by keys throughout, so a key has to be unique within a section, and
 * the first tile with a key wins.
 */
#include "features/home/HomeMenu.h"

#include "core/config/BootstrapCache.h"
#include "l10n/AppLocalizations.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Matches by exact key or by part of the title. The Hindi titles are compared as received, while
// the English one is compared in lower case.
bool isLanguageItem(const SduiNavItemSchema& item)
{
    const QString key = item.key;
    if (key == u"languages" || key == u"language" || key == u"languages_translations")
        return true;
    const QString title = item.title.toLower();
    return title.contains(QStringLiteral("languages & translations"))
           || item.title.contains(QStringLiteral("भाषाएँ और अनुवाद")) || item.title.contains(QStringLiteral("भाषा और अनुवाद"));
}

bool isLeadKey(const QString& key)
{
    return key == u"lead_management" || key == u"leads" || key.startsWith(QStringLiteral("lead_"))
           || key.contains(QStringLiteral("lead"));
}

// Wider than isLeadKey(): the endpoint or the title can also mark an item. It needs the schema
// item, so sectionsFor(), which works on tiles, tests the key alone.
bool isLeadItem(const SduiNavItemSchema& item)
{
    if (isLeadKey(item.key))
        return true;
    const QString endpoint = item.targetEndpoint.value_or(QString());
    if (endpoint == u"/tenant/views/leads" || endpoint == u"/api/tenant/views/leads")
        return true;
    return item.title.toLower().contains(QStringLiteral("lead"));
}

// The label function is optional; without one the fallback is used unchanged.
QString labelOf(const HomeMenu::Inputs& inputs, const QString& key, const QString& fallback)
{
    return inputs.label ? inputs.label(key, fallback) : fallback;
}

// Compiles one bootstrap section's items into `out`.
class SectionCompiler {
public:
    // Keeps references only, so inputs and the section must outlive the compiler. Use a new one
    // for each section, because seen_ is never cleared.
    SectionCompiler(const HomeMenu::Inputs& inputs, NavSection& out) : inputs_(inputs), out_(out) {}

    // Walks the tree depth first and appends each parent before its children. A group "a" holding
    // "b" and "c" gives the tiles a, b, c and the links b to a and c to a. enclosing is the key of
    // the group being walked, empty at the top.
    void collect(const std::vector<SduiNavItemSchema>& items, const QString& enclosing)
    {
        for (size_t index = 0; index < items.size(); ++index) {
            const SduiNavItemSchema& item = items[index];
            if (item.key.isEmpty()) {
                qDebug().noquote() << QStringLiteral("Drawer navigation: ignoring item without a key in section %1 at index %2.")
                                          .arg(out_.key)
                                          .arg(index);
                continue;
            }
            if (seen_.contains(item.key))
                continue;
            // Recorded before the filters below, so a later item with the key of a filtered one is
            // dropped as well. A skipped item takes its children with it.
            seen_.insert(item.key);
            if (isLanguageItem(item))
                continue;
            if (out_.key == u"cashier_sales" && isLeadItem(item))
                continue;
            try {
                out_.tiles.push_back(tileOf(item));
                // A parent named by the item itself wins over the group it is nested in.
                const QString parent = item.parent.value_or(QString());
                if (!parent.isEmpty())
                    out_.parentOf.insert(item.key, parent);
                else if (!enclosing.isEmpty())
                    out_.parentOf.insert(item.key, enclosing);
            } catch (const std::exception& error) {
                qDebug().noquote() << QStringLiteral("Drawer navigation: failed to compile item %1 in section %2: %3")
                                          .arg(item.key, out_.key, QString::fromUtf8(error.what()));
                // The failed item has no tile to hang its children on, so they move up to the
                // group around it instead of being lost.
                collect(item.children, enclosing);
                continue;
            }
            if (!item.children.empty())
                collect(item.children, item.key);
        }
    }

private:
    FeatureTile tileOf(const SduiNavItemSchema& item) const
    {
        FeatureTile tile;
        tile.key = item.key;
        // The translated title is only the fallback: a label found for the key by labelOf()
        // replaces it.
        const QString title = AppLocalizations::current().text(item.title, item.title);
        tile.label = labelOf(inputs_, item.key, title);
        tile.icon = SduiIconRegistry::resolve(item.iconSource ? *item.iconSource : json::str(item.icon));
        tile.permission = item.permission;
        tile.badge = item.badge;
        // Only an item without children can be opened. A group keeps its builder and url unset and
        // isExternal at its default.
        if (item.children.empty()) {
            // Without a component the item's own key is resolved, and the title is passed
            // untranslated.
            if (inputs_.resolve)
                tile.builder = inputs_.resolve(item.component.value_or(item.key), item.targetEndpoint, item.title);
            tile.isExternal = item.isExternal;
            tile.url = item.url ? item.url : item.targetEndpoint;
        }
        return tile;
    }

    const HomeMenu::Inputs& inputs_;
    NavSection& out_;
    QSet<QString> seen_;
};

// One tile on its way into a target section. order is the configured order or the tile's place in
// its compiled section; fallback is a running number over all sections, so no two rows share one.
struct Row {
    qint64 fallback = 0;
    qint64 order = 0;
    FeatureTile tile;
};

// Lower order first, then the earlier row. Since fallback is unique, two different rows never
// compare as equal.
bool compareRows(const Row* a, const Row* b)
{
    return a->order != b->order ? a->order < b->order : a->fallback < b->fallback;
}

// Null means the server has no override for this key.
const NavItemConfig* findItem(const QHash<QString, const NavItemConfig*>& byKey, const QString& key)
{
    return byKey.value(key, nullptr);
}

} // namespace

// A tile without a permission is visible, and so is any tile while there is no user. A key without
// a dot asks for viewing: "reports" is checked as "reports.view", while "reports.manage" is
// checked as it is.
bool FeatureTile::visibleTo(const std::optional<UserModel>& user) const
{
    QString key = permission.value_or(QString()).trimmed();
    if (key.isEmpty() || !user)
        return true;
    if (!key.contains(u'.'))
        key += QStringLiteral(".view");
    return user->can(key);
}

// Compares what the menu displays or opens by address. The builder is not part of it, so tiles
// that differ only there count as the same.
bool FeatureTile::sameShownAs(const FeatureTile& other) const
{
    return key == other.key && label == other.label && icon == other.icon && isGroup() == other.isGroup()
           && permission == other.permission && isExternal == other.isExternal && url == other.url && badge == other.badge;
}

// The tile order matters, and std::equal with both end iterators also reports lists of different
// length as different.
bool NavSection::sameShownAs(const NavSection& other) const
{
    return key == other.key && title == other.title && color == other.color && parentOf == other.parentOf
           && std::equal(tiles.begin(), tiles.end(), other.tiles.begin(), other.tiles.end(),
                         [](const FeatureTile& a, const FeatureTile& b) { return a.sameShownAs(b); });
}

bool HomeMenu::sameMenus(const std::vector<NavSection>& a, const std::vector<NavSection>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const NavSection& x, const NavSection& y) { return x.sameShownAs(y); });
}

// These keys stay at top level whatever parent or level the server gives them; sectionsFor() and
// group() both ask isAlwaysTop() before they look at the configuration.
const QStringList& HomeMenu::alwaysTopKeys()
{
    static const QStringList keys{QStringLiteral("settings"),       QStringLiteral("pos"),
                                  QStringLiteral("pharmacy_pos"),   QStringLiteral("salon_pos"),
                                  QStringLiteral("restaurant_pos"), QStringLiteral("consignments"),
                                  QStringLiteral("nav_view_live_store")};
    return keys;
}

bool HomeMenu::isAlwaysTop(const QString& key) { return alwaysTopKeys().contains(key); }

bool HomeMenu::isStorefrontGroupHeader(const QString& key)
{
    return key == u"nav_storefront_group" || key == u"group_storefront" || key == u"sec_storefront";
}

HomeMenu::Inputs HomeMenu::fromCache(const BootstrapCache& cache, Resolver resolve)
{
    Inputs inputs;
    inputs.sections = cache.effectiveSections();
    inputs.nav = cache.nav();
    inputs.activeMode = cache.activeMode();
    // The label function keeps this bare pointer, so the cache must outlive the returned Inputs
    // and any copy of them.
    const BootstrapCache* source = &cache;
    inputs.label = [source](const QString& key, const QString& fallback) {
        return source->resolveNavigationLabel(key, fallback);
    };
    inputs.resolve = std::move(resolve);
    return inputs;
}

// Sections keep the server's order. One without a key or without tiles is left out, and one that
// throws is logged and skipped so that the others still appear.
std::vector<NavSection> HomeMenu::compile(const Inputs& inputs)
{
    std::vector<NavSection> out;
    for (size_t index = 0; index < inputs.sections.size(); ++index) {
        const SduiNavSectionSchema& schema = inputs.sections[index];
        NavSection section;
        section.key = schema.key;
        try {
            // A new compiler for each section means the same key may appear in two sections;
            // duplicates are dropped only within one.
            SectionCompiler(inputs, section).collect(schema.items, QString());
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("Drawer navigation: failed to compile section %1: %2")
                                      .arg(schema.key, QString::fromUtf8(error.what()));
            continue;
        }
        if (schema.key.isEmpty() || section.tiles.empty()) {
            qDebug().noquote() << QStringLiteral("Drawer navigation: ignoring empty section at index %1 (%2).")
                                      .arg(index)
                                      .arg(schema.key.isEmpty() ? QStringLiteral("missing key") : schema.key);
            continue;
        }
        const QString display = schema.displayTitle();
        section.title = labelOf(inputs, schema.key, AppLocalizations::current().text(display, display));
        if (schema.color)
            section.color = SduiIconRegistry::parseColor(schema.color);
        out.push_back(std::move(section));
    }
    return out;
}

// Works in steps: collect the visible rows for each target section, apply the business-mode rule,
// settle each row's parent, write the branches out in order, and finally sort the sections.
std::vector<NavSection> HomeMenu::sectionsFor(const Inputs& inputs, const std::optional<CompanyModel>& company,
                                              const std::optional<UserModel>& user)
{
    const std::vector<NavSection> compiled = compile(inputs);
    // The three maps point into inputs.nav and compiled, so neither may change below. If a key
    // occurs twice, the later entry is used.
    QHash<QString, const NavItemConfig*> itemByKey;
    for (const NavItemConfig& item : inputs.nav.items)
        itemByKey.insert(item.key, &item);
    QHash<QString, const NavSectionOrder*> sectionOrderByKey;
    for (const NavSectionOrder& order : inputs.nav.sections)
        sectionOrderByKey.insert(order.key, &order);
    QHash<QString, const NavSection*> compiledByKey;
    for (const NavSection& section : compiled)
        compiledByKey.insert(section.key, &section);

    // Rows per target section, sections in the order they first received a row.
    QStringList targetOrder;
    QHash<QString, std::vector<Row>> rowsOf;
    qint64 running = 0;
    for (const NavSection& section : compiled) {
        for (size_t position = 0; position < section.tiles.size(); ++position) {
            const FeatureTile& tile = section.tiles[position];
            // Only this tile goes, not its children: they find no row for their parent later on
            // and rise to top level.
            if (!tile.visibleTo(user))
                continue;
            if (tile.key == u"languages" || tile.key == u"language" || tile.key == u"languages_translations"
                || tile.key.contains(QStringLiteral("languages")))
                continue;
            const NavItemConfig* config = findItem(itemByKey, tile.key);
            if (config && !config->visible)
                continue;
            // The server may move a tile, but only to a section that was compiled; an unknown
            // target leaves it where it was.
            QString target = section.key;
            if (config && config->section && compiledByKey.contains(*config->section))
                target = *config->section;
            // Asked again after the move, because a lead tile from another section may have been
            // sent here.
            if (target == u"cashier_sales" && isLeadKey(tile.key))
                continue;
            Row row;
            row.fallback = running++;
            // Both kinds of number share one scale: a tile without configuration in fourth place
            // sorts as 3, before a configured 5. The place counts hidden tiles too, so hiding one
            // does not renumber the rest.
            row.order = config && config->order ? *config->order : qint64(position);
            row.tile = tile;
            if (!rowsOf.contains(target))
                targetOrder.append(target);
            rowsOf[target].push_back(std::move(row));
        }
    }

    // The business-mode rule.
    const QString mode = inputs.activeMode.trimmed().toLower();
    // No company, or one with an empty module list, counts as having retail.
    const bool retailEnabled =
        !company || company->modules.isEmpty() || company->modules.contains(QStringLiteral("retail"));
    // With mode "pharmacy" and modules that lack "retail", the whole cashier section goes,
    // including tiles moved into it. Modes "retail", "general" and empty keep it.
    if (mode != u"retail" && mode != u"general" && !mode.isEmpty() && !retailEnabled) {
        rowsOf.remove(QStringLiteral("cashier_sales"));
        targetOrder.removeAll(QStringLiteral("cashier_sales"));
    }

    std::vector<NavSection> result;
    for (const QString& sectionKey : targetOrder) {
        // From here on the maps hold pointers to these rows, so the vector must not grow or be
        // reordered; sorting is done on vectors of pointers.
        std::vector<Row>& rows = rowsOf[sectionKey];
        const NavSection* compiledSection = compiledByKey.value(sectionKey, nullptr);
        QHash<QString, const Row*> rowByKey;
        for (const Row& row : rows) {
            // Two rows can share a key when a tile is moved in from another section; the first one
            // represents the key.
            if (!rowByKey.contains(row.tile.key))
                rowByKey.insert(row.tile.key, &row);
        }
        // Looks only in the target section's own map, so a tile moved in from elsewhere does not
        // bring its old parent along.
        auto compiledParent = [&](const QString& key) {
            return compiledSection ? compiledSection->parentOf.value(key) : QString();
        };
        // Gives the next ancestor during the check below. Only named parents are followed: a
        // configured item at level 0 or without a parent ends the walk, and parents guessed from
        // the level are not considered.
        auto nextOnWalk = [&](const QString& key) -> QString {
            if (isAlwaysTop(key))
                return {};
            if (const NavItemConfig* config = findItem(itemByKey, key))
                return config->level != 0 && config->parent ? *config->parent : QString();
            return compiledParent(key);
        };

        // Settle parents.
        QHash<const Row*, QString> parentOfRow;
        // The last top-level row and the last level 1 row seen, used as parents for rows that have
        // a level but no named parent. They follow the order in which rows were collected, not the
        // sorted one.
        QString lastTop;
        QString lastLevel1;
        for (const Row& row : rows) {
            const QString& key = row.tile.key;
            const NavItemConfig* config = findItem(itemByKey, key);
            QString parent;
            // For rows A, B, C, D with levels 0, 1, 2, 1 and no named parents, B goes under A, C
            // under B and D under A again. A level 2 row with no level 1 row before it goes under
            // the top row.
            if (isAlwaysTop(key)) {
                parent.clear();
            } else if (!config) {
                parent = compiledParent(key);
            } else if (config->parent && !config->parent->isEmpty()) {
                parent = *config->parent;
            } else if (config->level == 1) {
                parent = lastTop;
            } else if (config->level == 2) {
                parent = !lastLevel1.isEmpty() ? lastLevel1 : lastTop;
            }
            if (parent == key)
                parent.clear();
            if (!parent.isEmpty()) {
                // Accepts a parent only if its chain ends within two steps, stays inside this
                // section and never returns to a key already met. For a chain d, c, b, a, row c
                // passes with b and a above it, while d would need a third step and becomes
                // top-level.
                QSet<QString> walked{key};
                QString at = parent;
                int steps = 0;
                bool ok = true;
                while (!at.isEmpty()) {
                    if (steps == 2 || !rowByKey.contains(at) || walked.contains(at)) {
                        ok = false;
                        break;
                    }
                    walked.insert(at);
                    ++steps;
                    at = nextOnWalk(at);
                }
                if (!ok)
                    parent.clear();
            }
            // A row whose parent was refused starts a new top as well, so rows after it attach to
            // it and not to a level 1 row of the previous branch.
            if (parent.isEmpty()) {
                lastTop = key;
                lastLevel1.clear();
            } else if (config && config->level == 1) {
                lastLevel1 = key;
            }
            // Keyed by row and not by tile key, because two rows may share a key.
            parentOfRow.insert(&row, parent);
        }

        // Nest and order.
        QHash<QString, std::vector<const Row*>> groups;
        std::vector<const Row*> all;
        for (const Row& row : rows) {
            groups[parentOfRow.value(&row)].push_back(&row);
            all.push_back(&row);
        }
        for (auto& group : groups)
            std::stable_sort(group.begin(), group.end(), compareRows);
        std::stable_sort(all.begin(), all.end(), compareRows);

        NavSection section;
        section.key = sectionKey;
        QSet<QString> placed;
        // Writes a row and then its whole branch, so a parent stands before its children. placed
        // lets each key in once and also stops the recursion from running in circles. It is a
        // std::function because the lambda has to call itself.
        std::function<void(const Row*)> appendBranch = [&](const Row* row) {
            if (placed.contains(row->tile.key))
                return;
            placed.insert(row->tile.key);
            section.tiles.push_back(row->tile);
            const auto children = groups.value(row->tile.key);
            for (const Row* child : children) {
                section.parentOf.insert(child->tile.key, row->tile.key);
                appendBranch(child);
            }
        };
        for (const Row* row : groups.value(QString()))
            appendBranch(row);
        // Picks up rows the first pass did not reach, so none is lost; those already placed are
        // skipped.
        for (const Row* row : all)
            appendBranch(row);

        const NavSectionOrder* order = sectionOrderByKey.value(sectionKey, nullptr);
        // A custom title of nothing but spaces counts as none, and the compiled title is used.
        const QString custom = order && order->customTitle ? order->customTitle->trimmed() : QString();
        section.title = !custom.isEmpty() ? custom : (compiledSection ? compiledSection->title : sectionKey);
        if (compiledSection)
            section.color = compiledSection->color;
        result.push_back(std::move(section));
    }

    // The configured order, or else the place among the compiled sections. An unconfigured section
    // in third place counts as 2 and comes after a configured 1. Sections with equal numbers keep
    // the order in which they first received a row, thanks to the stable sort.
    auto sectionNumber = [&](const NavSection& section) -> qint64 {
        if (const NavSectionOrder* order = sectionOrderByKey.value(section.key, nullptr))
            return order->order;
        for (size_t i = 0; i < compiled.size(); ++i) {
            if (compiled[i].key == section.key)
                return qint64(i);
        }
        return 0;
    };
    std::stable_sort(result.begin(), result.end(),
                     [&](const NavSection& a, const NavSection& b) { return sectionNumber(a) < sectionNumber(b); });
    return result;
}

// Copies the tiles of all sections into one list in menu order; a key present in two sections
// appears twice.
std::vector<FeatureTile> HomeMenu::features(const std::vector<NavSection>& sections)
{
    std::vector<FeatureTile> out;
    for (const NavSection& section : sections)
        out.insert(out.end(), section.tiles.begin(), section.tiles.end());
    return out;
}

// The result holds pointers to the tiles of section, so section must outlive it and its tiles must
// not change meanwhile. Expects the order sectionsFor() produces, with parents before their
// children, since the level rules look back at earlier tiles.
GroupedSection HomeMenu::group(const NavSection& section, const NavConfig& nav)
{
    QHash<QString, const NavItemConfig*> itemByKey;
    for (const NavItemConfig& item : nav.items)
        itemByKey.insert(item.key, &item);
    QSet<QString> keys;
    for (const FeatureTile& tile : section.tiles)
        keys.insert(tile.key);

    GroupedSection grouped;
    QString lastTop;
    QString lastLevel1;
    for (const FeatureTile& tile : section.tiles) {
        QString parent;
        int level = 0;
        if (!isAlwaysTop(tile.key)) {
            const NavItemConfig* config = findItem(itemByKey, tile.key);
            level = config ? config->level : 0;
            // A parent named in nav comes first, then the link stored in the section, and the
            // level only decides when both are absent.
            if (config && config->parent && !config->parent->isEmpty())
                parent = *config->parent;
            else if (!section.parentOf.value(tile.key).isEmpty())
                parent = section.parentOf.value(tile.key);
            else if (level == 1)
                parent = lastTop;
            else if (level == 2)
                parent = !lastLevel1.isEmpty() ? lastLevel1 : lastTop;
        }
        // A parent that is not in this section, or is the tile itself, is ignored and the tile is
        // shown at top level.
        if (!parent.isEmpty() && parent != tile.key && keys.contains(parent)) {
            // Children at every depth go into the same map, so a deeper level is found by looking
            // up the child's own key.
            grouped.children[parent].push_back(&tile);
            if (level == 1)
                lastLevel1 = tile.key;
        } else {
            grouped.topLevel.push_back(&tile);
            lastTop = tile.key;
            // A new top-level tile ends the previous branch, so a level 2 tile that follows
            // attaches to this one.
            lastLevel1.clear();
        }
    }
    return grouped;
}
