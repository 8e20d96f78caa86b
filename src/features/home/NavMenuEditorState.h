#pragma once
// The editing model of the navigation menu editor: the tenant's sections with their entries (key, title,
// visibility, parent, stored level), the rules that change them (depth, subtree, repair of parent links,
// reordering rows across section headers, level changes, moves between sections) and the state of a drag
// in progress. Headless, so every rule is testable without a screen; the editor's widgets only forward
// pointer events here and repaint on changed().
//
// Depth: 0 main menu, 1 sub-menu, 2 sub-sub-menu. An entry whose parent lies in its section takes its
// depth from its ancestors, any other entry its stored level. The subtree of an entry is the entry and the
// run of deeper entries directly after it; it moves with the entry.

#include "core/json/Json.h"
#include "core/models/NavConfig.h"
#include "core/models/SduiNavSectionSchema.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

// One entry of the server's menu, in the neutral form the editor starts from.
struct NavTileDescriptor {
    QString key;
    QString title;
    // The entry it is nested under in the server's menu; it stays there until the tenant's overrides
    // say otherwise.
    std::optional<QString> parent = std::nullopt;
};

// One section of the server's menu with its entries flattened depth-first.
struct NavSectionDescriptor {
    QString key;
    QString title;
    std::vector<NavTileDescriptor> tiles;
    std::optional<QString> customTitle;
};

struct NavWorkingItem {
    QString key;
    QString title;
    bool visible = true;
    std::optional<QString> parent; // key of the parent entry in the same section
    int level = 0;                 // the depth of an entry without a parent in its section

    bool operator==(const NavWorkingItem&) const = default;
};

struct NavWorkingSection {
    QString key;
    QString title;
    QString customTitle; // empty: none
    std::vector<NavWorkingItem> items;

    // The position of the entry with `key`, or -1.
    int indexOf(const QString& key) const;
};

// One row of the editor's single list: a section header (no item) or an entry of a section.
struct NavUnifiedEntry {
    int sectionIndex = 0;
    std::optional<int> itemIndex;

    bool isHeader() const { return !itemIndex; }
};

class NavMenuEditorState : public QObject {
    Q_OBJECT
public:
    static constexpr int indentPerLevel = 30;
    static constexpr int deepestLevel = 2;
    static constexpr int finishDelayMs = 350;
    static constexpr int finishAfterMoveMs = 16;

    explicit NavMenuEditorState(QObject* parent = nullptr);

    // "Main Menu", "Sub-Menu" or "Sub-Sub-Menu" for the depth clamped to 0..2.
    static QString navigationLevelLabel(int depth);

    // ---- the server's menu as descriptors ----
    // The sections of a list of section objects ("key"/"id", "title"/"label", "custom_title", entries under
    // "items" else "children", nested through "children" else "items"); anything else gives none.
    static std::vector<NavSectionDescriptor> parseSectionCollection(const json::Value* value);
    static std::vector<NavSectionDescriptor> parseSectionCollection(const std::vector<SduiNavSectionSchema>& sections);
    // The first non-empty collection among the schema's "tree_data", "sections", "menu_structure", "items".
    static std::vector<NavSectionDescriptor> sectionsFromSchema(const json::Object& schema);
    // The menu used when neither a schema nor the bootstrap lists any section.
    static std::vector<NavSectionDescriptor> builtInSections();

    // Builds the sections from the descriptors and the overrides (the configuration's items when it has
    // any, else `schemaItems`), sorted by the configuration's section order, and repairs each.
    void load(const std::vector<NavSectionDescriptor>& descriptors, const NavConfig& config,
              const std::vector<NavItemConfig>& schemaItems = {});
    bool isLoaded() const { return !sections_.empty(); }

    const std::vector<NavWorkingSection>& sections() const { return sections_; }
    std::vector<NavUnifiedEntry> unifiedEntries() const;

    // ---- the rules ----
    static int depthOf(const NavWorkingSection& section, const QString& key);
    static int subtreeEnd(const NavWorkingSection& section, int index);
    static int subtreeHeight(const NavWorkingSection& section, int index);
    static void repairAndArrange(NavWorkingSection& section);
    // Gives the entry at `index` the depth nearest to `requested` its place allows; returns it.
    static int applyRequestedDepth(NavWorkingSection& section, int index, int requested);

    // ---- edits (each notifies) ----
    void setVisible(int sectionIndex, const QString& key, bool visible);
    // Stored as typed; does not notify (the text field that sends it already shows it).
    void setCustomTitle(const QString& sectionKey, const QString& text);
    // The level menu's change.
    void changeItemDepth(int sectionIndex, const QString& key, int requested);
    // Moves an entry with its subtree to the end of another section.
    void moveItemBetweenSections(int fromIndex, const QString& key, int toIndex);

    // ---- dragging ----
    // A press on an entry's drag handle at horizontal position x.
    void beginItemPointer(int sectionIndex, int itemIndex, double x);
    // The list started dragging the row.
    void onUnifiedDragStart(int rowIndex);
    void onItemDragStart(int sectionIndex, int itemIndex);
    // Pointer movement over the handle of the entry with `key`.
    void handleItemPointerMove(const QString& key, double x);
    // The list ended the drag; the depth asked for is applied after a pause unless a move comes first.
    void scheduleFinishItemDrag();
    // The list moved row `from` to `to`, counted after the row was taken out (one row down: from + 1).
    void onUnifiedReorder(int from, int to);
    void finishItemDrag();

    // The drag state.
    std::optional<int> dragSectionIndex() const { return dragSectionIndex_; }
    std::optional<QString> dragItemKey() const { return dragItemKey_; }
    std::optional<double> dragStartX() const { return dragStartX_; }
    int dragStartDepth() const { return dragStartDepth_; }
    int dragDepth() const { return dragDepth_; }
    int dragMaxDepth() const { return dragMaxDepth_; }
    bool dragReordered() const { return dragReordered_; }
    bool finishPending() const { return finishTimer_.isActive(); }
    int dragDepthNotifier() const { return dragDepthNotifier_; }
    // Whether row `rowIndex` is the entry being dragged, and the depth it shows.
    bool isDraggedRow(const NavUnifiedEntry& row) const;
    int shownDepth(const NavUnifiedEntry& row) const;

    // ---- saving ----
    // The tenant's overrides as the sections stand: per entry its section, parent, depth, order among its
    // siblings and visibility; per section its order and custom title.
    NavConfig buildConfig() const;

Q_SIGNALS:
    // The sections or what a row shows changed: rebuild.
    void changed();
    void dragDepthChanged(int depth);

private:
    // A row taken out of the list: a header (the section's index before the change) or an entry.
    struct Row {
        int section = -1;
        std::optional<NavWorkingItem> item;
    };
    std::vector<Row> rows() const;
    void reassignSections(std::vector<Row> rows);
    NavWorkingSection* sectionAt(int index);
    // Starts the drag state for an entry (all but the pointer's start position).
    void takeDragOf(int sectionIndex, int itemIndex);
    void setDragDepthNotifier(int depth);
    void startFinishTimer(int ms);
    void resetDrag();
    int depthLimitAt(const NavWorkingSection& section, int index) const;

    std::vector<NavWorkingSection> sections_;

    std::optional<int> dragSectionIndex_;
    std::optional<QString> dragItemKey_;
    std::optional<double> dragStartX_;
    int dragStartDepth_ = 0;
    int dragDepth_ = 0;
    int dragMaxDepth_ = deepestLevel;
    bool dragReordered_ = false;
    QTimer finishTimer_;
    int dragDepthNotifier_ = 0;
};
