/*
 * Holds the navigation menu while a user rearranges it. Descriptors are read from JSON, typed
 * schemas or a built-in list, load() merges them with the tenant's overrides into sections_, and
 * buildConfig() turns the result back into a configuration. Each section is a flat list in which
 * nesting exists only through parent keys, and repairAndArrange() restores valid parents and
 * depth-first order after a structural edit; the subtree functions depend on that order. A drag
 * starts with a press or a drag start, pointer moves change only the depth being asked for, a
 * reorder moves rows, and the finish timer closes the drag and clears its state.
 */
#include "features/home/NavMenuEditorState.h"

#include "core/models/RecordJson.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace {

int clampDepth(int depth)
{
    return std::clamp(depth, 0, NavMenuEditorState::deepestLevel);
}

bool nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// The parent an entry of the server's menu names ("parent_id", else "parent"), else the entry it is listed
// under: the menu compilation nests entries the same way, so the editor starts from the menu the user sees.
std::optional<QString> namedOrEnclosing(const std::optional<QString>& named, const QString& key,
                                        const std::optional<QString>& enclosing)
{
    // A blank name or the entry's own key does not count as a parent, so an entry cannot be nested
    // under itself here.
    if (named && !named->trimmed().isEmpty() && *named != key)
        return named;
    return enclosing;
}

// Key of an object entry: "key", else "id", as text; empty when neither holds one.
QString keyOfObject(const json::Object& o)
{
    return RecordJson::readText(o, {"key", "id"}).value_or(QString());
}

// Walks the tree parent first and appends to one flat list. `seen` is shared by the whole walk of
// a section, so the first entry with a key wins, but the children of a repeated entry are still
// collected.
void collectMaps(const json::Value* value, const std::optional<QString>& parent, QSet<QString>& seen,
                 std::vector<NavTileDescriptor>& out)
{
    const json::Array* list = json::asArray(value);
    if (!list)
        return;
    for (const json::Value& element : *list) {
        const json::Object* o = element.if_object();
        if (!o)
            continue;
        const QString key = keyOfObject(*o);
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            out.push_back({key, RecordJson::readText(*o, {"title", "label"}, key),
                           namedOrEnclosing(RecordJson::readText(*o, {"parent_id", "parent"}), key, parent)});
        }
        // An object without a key cannot be a parent, so its children are attached to the nearest
        // keyed entry above it: "pos" inside an unnamed group under "sales" gets the parent
        // "sales".
        collectMaps(json::find(*o, {"children", "items"}), key.isEmpty() ? parent : std::optional<QString>(key), seen, out);
    }
}

// The same walk as collectMaps for parsed items, with the same treatment of duplicates and missing
// keys. The title is taken as it is, without falling back to the key.
void collectTyped(const std::vector<SduiNavItemSchema>& items, const std::optional<QString>& parent, QSet<QString>& seen,
                  std::vector<NavTileDescriptor>& out)
{
    for (const SduiNavItemSchema& item : items) {
        if (!item.key.isEmpty() && !seen.contains(item.key)) {
            seen.insert(item.key);
            out.push_back({item.key, item.title, namedOrEnclosing(item.parent, item.key, parent)});
        }
        collectTyped(item.children, item.key.isEmpty() ? parent : std::optional<QString>(item.key), seen, out);
    }
}

NavSectionDescriptor builtIn(const char* key, const char* title, std::initializer_list<std::pair<const char*, const char*>> tiles)
{
    NavSectionDescriptor section{QString::fromUtf8(key), QString::fromUtf8(title), {}, std::nullopt};
    // Only a key and a title are given, so built-in entries start without a parent.
    for (const auto& [tileKey, tileTitle] : tiles)
        section.tiles.push_back({QString::fromUtf8(tileKey), QString::fromUtf8(tileTitle)});
    return section;
}

} // namespace

int NavWorkingSection::indexOf(const QString& key) const
{
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[size_t(i)].key == key)
            return i;
    }
    // Callers rely on the negative value to tell that the key is not in this section.
    return -1;
}

NavMenuEditorState::NavMenuEditorState(QObject* parent) : QObject(parent)
{
    // One shot per start: a drag is finished once, and starting the timer again postpones that
    // moment instead of adding a second one.
    finishTimer_.setSingleShot(true);
    connect(&finishTimer_, &QTimer::timeout, this, &NavMenuEditorState::finishItemDrag);
}

QString NavMenuEditorState::navigationLevelLabel(int depth)
{
    // Clamping first means a negative depth reads as the main menu and an excessive one as the
    // deepest level.
    switch (clampDepth(depth)) {
    case 0:
        return QStringLiteral("Main Menu");
    case 1:
        return QStringLiteral("Sub-Menu");
    default:
        return QStringLiteral("Sub-Sub-Menu");
    }
}

// ---- descriptors ----------------------------------------------------------------------------------------

std::vector<NavSectionDescriptor> NavMenuEditorState::parseSectionCollection(const json::Value* value)
{
    std::vector<NavSectionDescriptor> out;
    const json::Array* list = json::asArray(value);
    if (!list)
        return out;
    for (const json::Value& element : *list) {
        const json::Object* o = element.if_object();
        if (!o)
            continue;
        const QString key = keyOfObject(*o);
        // Overrides, moves between sections and saving all go by key, so a section without one
        // could not be addressed and is left out.
        if (key.isEmpty())
            continue;
        NavSectionDescriptor section;
        section.key = key;
        section.title = RecordJson::readText(*o, {"title", "label"}, key);
        section.customTitle = RecordJson::readText(*o, "custom_title");
        // A fresh set for each section: a key is unique within its section, yet the same key may
        // be collected again in another section.
        QSet<QString> seen;
        collectMaps(json::find(*o, {"items", "children"}), std::nullopt, seen, section.tiles);
        out.push_back(std::move(section));
    }
    return out;
}

std::vector<NavSectionDescriptor> NavMenuEditorState::parseSectionCollection(const std::vector<SduiNavSectionSchema>& sections)
{
    std::vector<NavSectionDescriptor> out;
    for (const SduiNavSectionSchema& schema : sections) {
        // Same rule as for the JSON form: a section without a key is dropped together with its
        // items.
        if (schema.key.isEmpty())
            continue;
        NavSectionDescriptor section{schema.key, schema.title, {}, schema.customTitle};
        QSet<QString> seen;
        collectTyped(schema.items, std::nullopt, seen, section.tiles);
        out.push_back(std::move(section));
    }
    return out;
}

std::vector<NavSectionDescriptor> NavMenuEditorState::sectionsFromSchema(const json::Object& schema)
{
    // The first member that yields at least one section wins. An empty list, or one holding no
    // object with a key, counts as nothing found and the next name is tried; results are not
    // merged.
    for (const char* key : {"tree_data", "sections", "menu_structure", "items"}) {
        std::vector<NavSectionDescriptor> found = parseSectionCollection(schema.if_contains(key));
        if (!found.empty())
            return found;
    }
    return {};
}

std::vector<NavSectionDescriptor> NavMenuEditorState::builtInSections()
{
    // The key "settings" names both a section and the entry in it. That causes no clash, because
    // section keys and entry keys are looked up in separate tables.
    return {
        builtIn("cashier_sales", "Cashier & Sales",
                {{"pos", "Point of Sale"},
                 {"sales", "Sales & Invoices"},
                 {"quotations", "Quotations & Proposals"},
                 {"consignments", "Consignments"},
                 {"customers", "Customers & CRM"}}),
        builtIn("financial_mgmt", "Financial Management",
                {{"cash_register", "Cash Register"}, {"receivables", "Customer Ledger"}, {"reports", "Analytics & Reports"}}),
        builtIn("products_inventory", "Products & Inventory", {{"products", "Products"}, {"categories", "Categories"}}),
        builtIn("settings", "Administration & Settings", {{"settings", "Settings"}}),
    };
}

// ---- loading --------------------------------------------------------------------------------------------

void NavMenuEditorState::load(const std::vector<NavSectionDescriptor>& descriptors, const NavConfig& config,
                              const std::vector<NavItemConfig>& schemaItems)
{
    QHash<QString, NavItemConfig> overrides;
    // The schema's items are used only when the configuration has none at all; the two lists are
    // not combined key by key.
    for (const NavItemConfig& item : config.items.empty() ? schemaItems : config.items)
        overrides.insert(item.key, item); // a later one with the same key counts
    QHash<QString, NavSectionOrder> sectionOverrides;
    for (const NavSectionOrder& s : config.sections)
        sectionOverrides.insert(s.key, s);
    // Known before any entry is placed, since an override may send an entry to a section that
    // comes later in the list.
    QSet<QString> descriptorKeys;
    for (const NavSectionDescriptor& d : descriptors)
        descriptorKeys.insert(d.key);

    // An entry waiting to be sorted into its section. `fallback` numbers the entries across all
    // descriptors and decides between equal `order` values.
    struct Record {
        int fallback = 0;
        NavWorkingItem item;
        qint64 order = 0;
    };
    std::map<QString, std::vector<Record>> recordsOf;
    int fallback = 0;
    for (const NavSectionDescriptor& d : descriptors) {
        for (int position = 0; position < int(d.tiles.size()); ++position) {
            const NavTileDescriptor& tile = d.tiles[size_t(position)];
            const auto found = overrides.constFind(tile.key);
            const NavItemConfig* o = found == overrides.constEnd() ? nullptr : &*found;
            NavWorkingItem item;
            item.key = tile.key;
            item.title = tile.title;
            // An override that names a section not among the descriptors is ignored for placement,
            // so the entry stays in its own section instead of disappearing.
            const QString target = o && o->section && descriptorKeys.contains(*o->section) ? *o->section : d.key;
            // An entry the tenant never rearranged stays where the server's menu nests it; without this a
            // save would flatten every group of the server's menu.
            if (o ? nonEmpty(o->parent) : nonEmpty(tile.parent))
                item.parent = o ? o->parent : tile.parent;
            // This level matters for an entry that ends up without a parent; where a parent
            // remains, repairAndArrange replaces it with the length of the parent chain.
            item.level = o ? o->level : 0;
            item.visible = o ? o->visible : true;
            // Without a stored order the position in the descriptor serves, so both kinds of
            // number meet in one sort. If the third of three entries has the stored order 0, it
            // ties with the first, loses on `fallback` and lands between the first and the second.
            const qint64 order = o && o->order ? *o->order : qint64(position);
            recordsOf[target].push_back({fallback++, std::move(item), order});
        }
    }

    struct Sorted {
        qint64 number;
        NavWorkingSection section;
    };
    std::vector<Sorted> sorted;
    for (int position = 0; position < int(descriptors.size()); ++position) {
        const NavSectionDescriptor& d = descriptors[size_t(position)];
        // A section that received no entry gets an empty list here and is still kept, so it can
        // take entries later.
        std::vector<Record> records = std::move(recordsOf[d.key]);
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            return a.order != b.order ? a.order < b.order : a.fallback < b.fallback;
        });
        NavWorkingSection section;
        section.key = d.key;
        section.title = d.title;
        for (Record& r : records)
            section.items.push_back(std::move(r.item));
        const auto sectionOverride = sectionOverrides.constFind(d.key);
        const std::optional<QString> stored =
            sectionOverride == sectionOverrides.constEnd() ? std::nullopt : sectionOverride->customTitle;
        const QString storedTitle = stored ? stored->trimmed() : QString();
        // A stored title that is blank after trimming does not hide the custom title sent with the
        // descriptor.
        section.customTitle = !storedTitle.isEmpty() ? storedTitle : d.customTitle.value_or(QString()).trimmed();
        // A custom title that only repeats the section's title or its first entry's title,
        // ignoring case, is cleared. The first entry is the one after sorting but before
        // repairAndArrange, which may still change the order.
        const bool repeatsTitle = section.customTitle.compare(d.title, Qt::CaseInsensitive) == 0
                               || (!section.items.empty()
                                   && section.customTitle.compare(section.items.front().title, Qt::CaseInsensitive) == 0);
        if (repeatsTitle)
            section.customTitle.clear();
        repairAndArrange(section);
        // Sections without an override use their position as the number; the stable sort below
        // keeps the descriptor order where numbers are equal.
        const qint64 number =
            sectionOverride != sectionOverrides.constEnd() ? sectionOverride->order : qint64(position);
        sorted.push_back({number, std::move(section)});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.number < b.number; });
    sections_.clear();
    for (Sorted& s : sorted)
        sections_.push_back(std::move(s.section));
    Q_EMIT changed();
}

// Each header row is followed by its section's entries. A section with two entries and one with a
// single entry give rows 0 to 4, with headers at 0 and 3. rows() walks in the same order, so a row
// number means the same row in both.
std::vector<NavUnifiedEntry> NavMenuEditorState::unifiedEntries() const
{
    std::vector<NavUnifiedEntry> out;
    for (int s = 0; s < int(sections_.size()); ++s) {
        out.push_back({s, std::nullopt});
        for (int i = 0; i < int(sections_[size_t(s)].items.size()); ++i)
            out.push_back({s, i});
    }
    return out;
}

// ---- depth, subtree, repair -----------------------------------------------------------------------------

int NavMenuEditorState::depthOf(const NavWorkingSection& section, const QString& key)
{
    // The index is built from the list as it is now on each call, so the result is right even
    // between an edit and the repair that follows it.
    QHash<QString, const NavWorkingItem*> byKey;
    for (const NavWorkingItem& item : section.items)
        byKey.insert(item.key, &item);
    const NavWorkingItem* entry = byKey.value(key);
    if (!entry)
        return 0;
    // With no parent in this section the stored level is the depth. An entry can therefore be
    // shown indented although nothing above it is its parent.
    if (!entry->parent || !byKey.contains(*entry->parent))
        return clampDepth(entry->level);
    int count = 0;
    QSet<QString> visited;
    const NavWorkingItem* current = entry;
    // The depth limit and the visited set both end the walk, so a circle of parents in a list not
    // yet repaired cannot loop forever.
    while (current->parent && count < deepestLevel) {
        if (visited.contains(current->key))
            break;
        visited.insert(current->key);
        const NavWorkingItem* parent = byKey.value(*current->parent);
        if (!parent)
            break;
        ++count;
        current = parent;
    }
    return count;
}

// Needs the depth-first order, where descendants directly follow their entry and are deeper. For
// depths 0, 1, 2, 1, 0 the subtree at index 1 ends at 3, one past its last row. An index outside
// the list is returned unchanged.
int NavMenuEditorState::subtreeEnd(const NavWorkingSection& section, int index)
{
    const int n = int(section.items.size());
    if (index < 0 || index >= n)
        return index;
    const int own = depthOf(section, section.items[size_t(index)].key);
    int end = index + 1;
    while (end < n && depthOf(section, section.items[size_t(end)].key) > own)
        ++end;
    return end;
}

// Levels below the entry within its subtree: 0 for an entry without descendants, 2 for the first
// entry of a list with depths 0, 1, 2.
int NavMenuEditorState::subtreeHeight(const NavWorkingSection& section, int index)
{
    if (index < 0 || index >= int(section.items.size()))
        return 0;
    const int own = depthOf(section, section.items[size_t(index)].key);
    int deepest = own;
    for (int i = index; i < subtreeEnd(section, index); ++i)
        deepest = std::max(deepest, depthOf(section, section.items[size_t(i)].key));
    return deepest - own;
}

void NavMenuEditorState::repairAndArrange(NavWorkingSection& section)
{
    std::vector<NavWorkingItem>& items = section.items;
    const int n = int(items.size());
    // Holds positions, so the items must not move until the chains below have been checked.
    QHash<QString, int> byKey;
    for (int i = 0; i < n; ++i)
        byKey.insert(items[size_t(i)].key, i);

    // Parent chains, in list order; each change is seen by the entries after it.
    for (NavWorkingItem& entry : items) {
        // Starting with the entry's own key catches both a self-reference and a circle. If a names
        // b and b names a, a comes first and loses its parent; b then finds a valid chain and
        // stays under a.
        QSet<QString> visited{entry.key};
        int count = 0;
        bool valid = false;
        std::optional<QString> cursor = entry.parent;
        while (true) {
            if (!cursor) {
                valid = true;
                break;
            }
            const auto found = byKey.constFind(*cursor);
            // The chain leads to a key that is not in this section or comes back to one already
            // passed; `valid` stays false.
            if (found == byKey.constEnd() || visited.contains(*cursor))
                break;
            visited.insert(*cursor);
            ++count;
            const NavWorkingItem& ancestor = items[size_t(*found)];
            // A third ancestor is too many, so the entry takes that ancestor's own parent. In the
            // chain a, b, c, d the entry d reaches a as its third ancestor and takes a's parent,
            // which is none.
            if (count == 3) {
                entry.parent = ancestor.parent;
                valid = true;
                break;
            }
            cursor = ancestor.parent;
        }
        // Dropping the parent leaves `level` untouched, and depthOf then falls back on it.
        if (!valid)
            entry.parent.reset();
        else if (entry.parent)
            entry.level = count;
    }

    // Depth-first: each entry followed by the entries naming it as parent, in their current order.
    std::vector<int> topLevel;
    // Positions are added in list order, so siblings keep their current order while their parent
    // gathers them: a, b and c with c under a become a, c, b.
    QHash<QString, std::vector<int>> childrenOf;
    for (int i = 0; i < n; ++i) {
        if (items[size_t(i)].parent)
            childrenOf[*items[size_t(i)].parent].push_back(i);
        else
            topLevel.push_back(i);
    }
    // Guards against placing an entry twice, which would repeat it in the new order and move from
    // it twice.
    std::vector<bool> placed(size_t(n), false);
    std::vector<int> order;
    std::function<void(int)> visit = [&](int i) {
        if (placed[size_t(i)])
            return;
        placed[size_t(i)] = true;
        order.push_back(i);
        const auto children = childrenOf.constFind(items[size_t(i)].key);
        if (children == childrenOf.constEnd())
            return;
        for (int child : *children)
            visit(child);
    };
    for (int i : topLevel)
        visit(i);
    // Entries that no top-level entry leads to are placed here as roots, so the rebuilt list has
    // as many entries as before.
    for (int i = 0; i < n; ++i) {
        if (!placed[size_t(i)]) {
            items[size_t(i)].parent.reset();
            visit(i);
        }
    }
    // Items are moved only once the order is complete, because the walk above still reads their
    // keys.
    std::vector<NavWorkingItem> arranged;
    arranged.reserve(size_t(n));
    for (int i : order)
        arranged.push_back(std::move(items[size_t(i)]));
    items = std::move(arranged);
}

// Gives an entry the nearest permitted depth and returns it. The entry keeps its descendants, so
// the depth is limited by their height. The list is not rearranged here; callers run
// repairAndArrange afterwards.
int NavMenuEditorState::applyRequestedDepth(NavWorkingSection& section, int index, int requested)
{
    if (index < 0 || index >= int(section.items.size()))
        return 0;
    NavWorkingItem& entry = section.items[size_t(index)];
    // The first entry has nothing above it to be its parent, so its depth is kept only as a level.
    // When it is to go deeper than 0, its direct children are released first.
    if (index == 0) {
        const int r = std::min(requested, deepestLevel);
        if (r > 0) {
            for (NavWorkingItem& other : section.items) {
                if (other.parent == entry.key) {
                    other.parent.reset();
                    other.level = 0;
                }
            }
        }
        section.items[0].parent.reset();
        section.items[0].level = clampDepth(r);
        return section.items[0].level;
    }
    const int before = depthOf(section, section.items[size_t(index - 1)].key);
    // Three limits apply: the request, the room its subtree needs, and one level below the row
    // above. With a deepest level of 2, a request for 2, a subtree height of 1 and a row above at
    // depth 1, the result is 1.
    const int a = std::max(0, std::min({requested, deepestLevel - subtreeHeight(section, index), before + 1}));
    std::optional<QString> parent;
    if (a > 0) {
        // The nearest entry above that sits one level higher becomes the parent, which is what the
        // indentation shows the user.
        for (int j = index - 1; j >= 0; --j) {
            if (depthOf(section, section.items[size_t(j)].key) == a - 1) {
                parent = section.items[size_t(j)].key;
                break;
            }
        }
    }
    entry.parent = parent;
    entry.level = a;
    return a;
}

// The deepest place a row may take judged by the row above it alone; callers that keep the subtree
// subtract its height themselves.
int NavMenuEditorState::depthLimitAt(const NavWorkingSection& section, int index) const
{
    if (index <= 0)
        return deepestLevel;
    return std::min(depthOf(section, section.items[size_t(index - 1)].key) + 1, deepestLevel);
}

// ---- edits ----------------------------------------------------------------------------------------------

NavWorkingSection* NavMenuEditorState::sectionAt(int index)
{
    // Null for an index outside the list. The pointer is good only until sections_ is replaced or
    // resized.
    return index >= 0 && index < int(sections_.size()) ? &sections_[size_t(index)] : nullptr;
}

// Changes this entry alone; entries nested under it keep their own flag.
void NavMenuEditorState::setVisible(int sectionIndex, const QString& key, bool visible)
{
    NavWorkingSection* section = sectionAt(sectionIndex);
    const int i = section ? section->indexOf(key) : -1;
    if (i < 0)
        return;
    section->items[size_t(i)].visible = visible;
    Q_EMIT changed();
}

void NavMenuEditorState::setCustomTitle(const QString& sectionKey, const QString& text)
{
    for (NavWorkingSection& section : sections_) {
        // Stored exactly as given, with no trimming, and changed() is not emitted. buildConfig
        // trims the text when saving.
        if (section.key == sectionKey)
            section.customTitle = text;
    }
}

// Unlike applyRequestedDepth, a request above 0 releases the entry's direct children instead of
// letting their height limit the move.
void NavMenuEditorState::changeItemDepth(int sectionIndex, const QString& key, int requested)
{
    NavWorkingSection* found = sectionAt(sectionIndex);
    const int index = found ? found->indexOf(key) : -1;
    if (index < 0)
        return;
    NavWorkingSection& section = *found;
    // Children keep naming the entry as their parent, so the repair at the end moves them up along
    // with it.
    if (requested <= 0) {
        section.items[size_t(index)].parent.reset();
        section.items[size_t(index)].level = 0;
    } else {
        // The entry's children become main entries first, so that it can go deeper.
        for (NavWorkingItem& other : section.items) {
            if (other.parent == key) {
                other.parent.reset();
                other.level = 0;
            }
        }
        NavWorkingItem& entry = section.items[size_t(index)];
        if (index == 0) {
            entry.parent.reset();
            entry.level = std::min(requested, deepestLevel);
        } else {
            // The lower bound is 1 because 0 was handled above; the upper one keeps the entry at
            // most one level below the row before it.
            const int b = std::clamp(requested, 1, depthLimitAt(section, index));
            std::optional<QString> parent;
            for (int j = index - 1; j >= 0 && !parent; --j) {
                if (depthOf(section, section.items[size_t(j)].key) == b - 1)
                    parent = section.items[size_t(j)].key;
            }
            // If no row above has depth 1, the row directly above becomes the parent, and
            // repairAndArrange then sets the level from the actual chain.
            if (!parent && b == 2)
                parent = section.items[size_t(index - 1)].key;
            entry.parent = parent;
            entry.level = b;
        }
    }
    repairAndArrange(section);
    Q_EMIT changed();
}

void NavMenuEditorState::moveItemBetweenSections(int fromIndex, const QString& key, int toIndex)
{
    const int n = int(sections_.size());
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= n || toIndex >= n)
        return;
    NavWorkingSection& source = sections_[size_t(fromIndex)];
    NavWorkingSection& target = sections_[size_t(toIndex)];
    const int i = source.indexOf(key);
    if (i < 0)
        return;
    // Measured before anything is moved, since the depths are read from the intact list. The entry
    // and its descendants travel as one block.
    const int end = subtreeEnd(source, i);
    std::vector<NavWorkingItem> moved(std::make_move_iterator(source.items.begin() + i),
                                      std::make_move_iterator(source.items.begin() + end));
    source.items.erase(source.items.begin() + i, source.items.begin() + end);
    // The parent of the moved entry stays behind in the source section. The others in the block
    // keep theirs, which travel with them, so the group arrives nested as before at the end of the
    // target.
    moved.front().parent.reset();
    for (NavWorkingItem& item : moved)
        target.items.push_back(std::move(item));
    repairAndArrange(source);
    repairAndArrange(target);
    Q_EMIT changed();
}

// ---- dragging -------------------------------------------------------------------------------------------

void NavMenuEditorState::setDragDepthNotifier(int depth)
{
    // The signal is sent only on a real change, so repeated pointer moves within one level stay
    // silent.
    if (dragDepthNotifier_ == depth)
        return;
    dragDepthNotifier_ = depth;
    Q_EMIT dragDepthChanged(depth);
}

void NavMenuEditorState::startFinishTimer(int ms)
{
    finishTimer_.stop();
    finishTimer_.start(ms);
}

// Clears the drag but not the depth last announced; callers that end or replace a drag follow it
// with setDragDepthNotifier.
void NavMenuEditorState::resetDrag()
{
    dragSectionIndex_.reset();
    dragItemKey_.reset();
    dragStartX_.reset();
    dragStartDepth_ = 0;
    dragDepth_ = 0;
    dragMaxDepth_ = deepestLevel;
    dragReordered_ = false;
}

// Expects valid indexes, which both callers check. It does not set dragStartX_; that is the
// press's part, and without it pointer moves are ignored.
void NavMenuEditorState::takeDragOf(int sectionIndex, int itemIndex)
{
    const NavWorkingSection& section = sections_[size_t(sectionIndex)];
    const int d = depthOf(section, section.items[size_t(itemIndex)].key);
    dragSectionIndex_ = sectionIndex;
    dragItemKey_ = section.items[size_t(itemIndex)].key;
    dragStartDepth_ = d;
    dragDepth_ = d;
    // The range the pointer may choose from: the limit set by the row above, less the levels the
    // entry's own subtree occupies.
    dragMaxDepth_ = std::max(0, depthLimitAt(section, itemIndex) - subtreeHeight(section, itemIndex));
    dragReordered_ = false;
    // A finish still pending from the previous drag would otherwise fire during this one and clear
    // it.
    finishTimer_.stop();
    setDragDepthNotifier(d);
}

void NavMenuEditorState::beginItemPointer(int sectionIndex, int itemIndex, double x)
{
    const NavWorkingSection* section = sectionAt(sectionIndex);
    if (!section || itemIndex < 0 || itemIndex >= int(section->items.size()))
        return;
    // A press always starts the drag afresh, also on the handle of the entry dragged last.
    takeDragOf(sectionIndex, itemIndex);
    dragStartX_ = x;
}

void NavMenuEditorState::onUnifiedDragStart(int rowIndex)
{
    const std::vector<NavUnifiedEntry> entries = unifiedEntries();
    if (rowIndex < 0 || rowIndex >= int(entries.size()))
        return;
    const NavUnifiedEntry& row = entries[size_t(rowIndex)];
    if (row.isHeader()) {
        // A dragged header leaves dragItemKey_ empty, which keeps finishItemDrag from applying a
        // depth to any entry.
        resetDrag();
        dragSectionIndex_ = row.sectionIndex;
        finishTimer_.stop();
        setDragDepthNotifier(0);
        return;
    }
    onItemDragStart(row.sectionIndex, *row.itemIndex);
}

void NavMenuEditorState::onItemDragStart(int sectionIndex, int itemIndex)
{
    const NavWorkingSection* section = sectionAt(sectionIndex);
    if (!section || itemIndex < 0 || itemIndex >= int(section->items.size()))
        return;
    // Already taken by the press on its handle, which also knows where the pointer started.
    if (dragItemKey_ == section->items[size_t(itemIndex)].key)
        return;
    takeDragOf(sectionIndex, itemIndex);
}

void NavMenuEditorState::handleItemPointerMove(const QString& key, double x)
{
    // Moves count only for the entry being dragged and only after a press has recorded where the
    // pointer started.
    if (dragItemKey_ != key || !dragStartX_)
        return;
    // The horizontal position the row would have, counted from its indentation at the press and
    // not below 0. An entry that started at depth 0 and is pulled 25 to the right gets level 1; at
    // 60 it gets level 2, unless dragMaxDepth_ is lower.
    const double position = std::max(0.0, dragStartDepth_ * double(indentPerLevel) + x - *dragStartX_);
    const int level = position < 20 ? 0 : position < 50 ? 1 : 2;
    const int requested = std::min(level, dragMaxDepth_);
    if (requested == dragDepth_)
        return;
    // Only the requested depth changes here. The section keeps its structure until
    // onUnifiedReorder or finishItemDrag applies it.
    dragDepth_ = requested;
    setDragDepthNotifier(requested);
    Q_EMIT changed();
}

void NavMenuEditorState::scheduleFinishItemDrag()
{
    // Delayed rather than done at once: a reorder that arrives in the meantime stops this timer,
    // uses the drag state and starts its own.
    startFinishTimer(finishDelayMs);
}

// Copies the entries, so the list can be rearranged freely while sections_ still holds the former
// state.
std::vector<NavMenuEditorState::Row> NavMenuEditorState::rows() const
{
    std::vector<Row> out;
    for (int s = 0; s < int(sections_.size()); ++s) {
        out.push_back({s, std::nullopt});
        for (const NavWorkingItem& item : sections_[size_t(s)].items)
            out.push_back({s, item});
    }
    return out;
}

// Rebuilds the sections from a flat row list: the order of the header rows becomes the order of
// sections, and an entry belongs to the last header above it.
void NavMenuEditorState::reassignSections(std::vector<Row> rows)
{
    std::vector<NavWorkingSection> reordered;
    for (const Row& row : rows) {
        if (!row.item) {
            // row.section is an index into the former list, so sections_ may be replaced only
            // after all headers have been copied from it.
            NavWorkingSection section = sections_[size_t(row.section)];
            section.items.clear();
            reordered.push_back(std::move(section));
        }
    }
    // Without a header there is no section to hold the entries, so the current state is kept.
    if (reordered.empty())
        return;
    // Entries standing above the first header fall into the first section.
    int current = 0;
    int headersSeen = 0;
    for (Row& row : rows) {
        if (!row.item) {
            current = headersSeen++;
            continue;
        }
        reordered[size_t(current)].items.push_back(std::move(*row.item));
    }
    sections_ = std::move(reordered);
    // An entry that changed section without its parent loses that parent here, as the key is no
    // longer found in its list.
    for (NavWorkingSection& section : sections_)
        repairAndArrange(section);
}

void NavMenuEditorState::onUnifiedReorder(int from, int to)
{
    finishTimer_.stop();
    std::vector<Row> all = rows();
    if (from < 0 || from >= int(all.size()))
        return;
    const Row dragged = all[size_t(from)];
    if (!dragged.item) {
        // Only the header row moves, and the entries are divided anew. Moving H2 in the rows H1,
        // a, H2, b to the top gives H2, H1, a, b, so H2 is empty and H1 holds a and b.
        all.erase(all.begin() + from);
        const int at = std::clamp(to, 0, int(all.size()));
        all.insert(all.begin() + at, dragged);
        reassignSections(std::move(all));
        dragReordered_ = true;
    } else {
        // This reference refers to the list that reassignSections replaces below, so the key, the
        // depth and the subtree size are taken from it beforehand.
        const NavWorkingSection& former = sections_[size_t(dragged.section)];
        const QString key = dragged.item->key;
        const QString formerKey = former.key;
        const int i = former.indexOf(key);
        const int d = depthOf(former, key);
        const int n = subtreeEnd(former, i) - i;
        const int count = std::min(n, int(all.size()) - from);
        std::vector<Row> block(all.begin() + from, all.begin() + from + count);
        all.erase(all.begin() + from, all.begin() + from + count);
        // `to` is counted as if only the dragged row had been taken out, so a downward move of a
        // block is corrected by its other rows. With from 2, a block of 3 and to 6, the block is
        // inserted at 4, behind the row that was at 6.
        const int at = std::clamp(to > from ? to - n + 1 : to, 0, int(all.size()));
        all.insert(all.begin() + at, block.begin(), block.end());
        reassignSections(std::move(all));

        for (NavWorkingSection& target : sections_) {
            const int h = target.indexOf(key);
            if (h < 0)
                continue;
            // Within its section the entry takes the depth chosen by the pointer, or its former
            // one if it is not the entry being dragged. In another section it becomes parentless
            // at depth 0 or as the first row, and otherwise gets the nearest permitted depth.
            if (target.key == formerKey) {
                const int requested = dragItemKey_ == key ? dragDepth_ : d;
                dragDepth_ = applyRequestedDepth(target, h, requested);
            } else if (dragDepth_ < 1 || h == 0) {
                target.items[size_t(h)].parent.reset();
                dragDepth_ = 0;
            } else {
                dragDepth_ = applyRequestedDepth(target, h, dragDepth_);
            }
            repairAndArrange(target);
            break;
        }
        setDragDepthNotifier(dragDepth_);
        // Tells finishItemDrag that the depth has been applied already, so it only clears the
        // drag.
        dragReordered_ = true;
    }
    Q_EMIT changed();
    startFinishTimer(finishAfterMoveMs);
}

void NavMenuEditorState::finishItemDrag()
{
    finishTimer_.stop();
    // A drag that never changed the row order still has its sideways move to apply. The section
    // index is checked again because sections_ may have been replaced since the drag began.
    if (!dragReordered_ && dragSectionIndex_ && dragItemKey_ && *dragSectionIndex_ >= 0
        && *dragSectionIndex_ < int(sections_.size())) {
        NavWorkingSection& section = sections_[size_t(*dragSectionIndex_)];
        const int index = section.indexOf(*dragItemKey_);
        if (index >= 0) {
            dragDepth_ = applyRequestedDepth(section, index, dragDepth_);
            repairAndArrange(section);
        }
    }
    // The state is cleared before the signals go out, so listeners that ask for shownDepth get the
    // stored depths.
    resetDrag();
    setDragDepthNotifier(0);
    Q_EMIT changed();
}

bool NavMenuEditorState::isDraggedRow(const NavUnifiedEntry& row) const
{
    // The section is compared as well as the key, since the same key can occur in two sections.
    if (row.isHeader() || !dragItemKey_ || dragSectionIndex_ != row.sectionIndex)
        return false;
    const NavWorkingSection& section = sections_[size_t(row.sectionIndex)];
    return section.items[size_t(*row.itemIndex)].key == *dragItemKey_;
}

int NavMenuEditorState::shownDepth(const NavUnifiedEntry& row) const
{
    if (row.isHeader())
        return 0;
    // The dragged row shows the depth asked for by the pointer, which the section does not hold
    // yet; its descendants still show their stored depth.
    if (isDraggedRow(row))
        return dragDepth_;
    const NavWorkingSection& section = sections_[size_t(row.sectionIndex)];
    return depthOf(section, section.items[size_t(*row.itemIndex)].key);
}

// ---- saving ---------------------------------------------------------------------------------------------

NavConfig NavMenuEditorState::buildConfig() const
{
    // Entries are written whether or not they are visible or were moved, because load() ignores
    // the schema's items as soon as the configuration has one of its own.
    NavConfig config;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const NavWorkingSection& section = sections_[size_t(s)];
        QHash<QString, qint64> siblings; // per parent key; "" for the top level
        for (const NavWorkingItem& item : section.items) {
            // Each parent has its own count from 0. For a, c and d under a, then b, the orders are
            // 0, 0, 1 and 1.
            qint64& counter = siblings[item.parent.value_or(QString())];
            NavItemConfig written;
            written.key = item.key;
            written.section = section.key;
            written.parent = item.parent;
            // Computed from the parents rather than copied from item.level, which may be out of
            // step with them.
            written.level = depthOf(section, item.key);
            written.order = counter++;
            written.visible = item.visible;
            config.items.push_back(std::move(written));
        }
        NavSectionOrder order;
        order.key = section.key;
        order.order = s;
        const QString custom = section.customTitle.trimmed();
        // A custom title equal to the first entry's title is not saved, matching load(), which
        // would clear it again.
        const bool repeatsFirst = !section.items.empty()
                               && custom.compare(section.items.front().title, Qt::CaseInsensitive) == 0;
        if (!custom.isEmpty() && !repeatsFirst)
            order.customTitle = custom;
        config.sections.push_back(std::move(order));
    }
    return config;
}
