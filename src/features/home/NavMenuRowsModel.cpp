#include "features/home/NavMenuRowsModel.h"

NavMenuRowsModel::NavMenuRowsModel(NavMenuEditorState& state, QObject* parent) : QAbstractListModel(parent), state_(state)
{
    rows_ = state_.unifiedEntries();
    ids_ = identities();
    connect(&state_, &NavMenuEditorState::changed, this, &NavMenuRowsModel::follow);
}

QStringList NavMenuRowsModel::identities() const
{
    QStringList ids;
    const auto& sections = state_.sections();
    for (const NavUnifiedEntry& row : rows_) {
        const NavWorkingSection& section = sections[size_t(row.sectionIndex)];
        ids << (row.isHeader() ? QStringLiteral("nav-section-") + section.key
                               : QStringLiteral("nav-item-") + section.items[size_t(*row.itemIndex)].key);
    }
    return ids;
}

void NavMenuRowsModel::follow()
{
    const std::vector<NavUnifiedEntry> next = state_.unifiedEntries();
    const QStringList before = ids_;
    std::vector<NavUnifiedEntry> previous = std::move(rows_);
    rows_ = next;
    const QStringList after = identities();
    if (after == before && !rows_.empty()) {
        // Same rows in the same order: what they show changed, the row editors stay.
        ids_ = after;
        Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
        return;
    }
    // The rows moved: QAbstractItemModel::beginMoveRows counts its destination before the rows are taken
    // out while the editor counts after, and repair may rearrange a whole section, so a reset is simpler
    // and exact for a list of a few dozen rows.
    rows_ = std::move(previous);
    beginResetModel();
    rows_ = next;
    ids_ = after;
    endResetModel();
}

int NavMenuRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int NavMenuRowsModel::rowOf(const QString& rowId) const
{
    return int(ids_.indexOf(rowId));
}

QVariant NavMenuRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const NavUnifiedEntry& row = rows_[size_t(index.row())];
    const auto& sections = state_.sections();
    if (row.sectionIndex >= int(sections.size()))
        return {};
    const NavWorkingSection& section = sections[size_t(row.sectionIndex)];
    const NavWorkingItem* item = row.isHeader() || *row.itemIndex >= int(section.items.size())
                                   ? nullptr
                                   : &section.items[size_t(*row.itemIndex)];
    switch (role) {
    case headerRole:
        return row.isHeader();
    case sectionIndexRole:
        return row.sectionIndex;
    case itemIndexRole:
        return row.itemIndex.value_or(-1);
    case keyRole:
    case Qt::AccessibleTextRole:
        return item ? item->key : section.key;
    case sectionKeyRole:
        return section.key;
    case titleRole:
    case Qt::DisplayRole:
        return item ? item->title : section.title;
    case depthRole:
        return state_.shownDepth(row);
    case draggedRole:
        return state_.isDraggedRow(row);
    case visibleRole:
        return item ? item->visible : true;
    case customTitleRole:
        return section.customTitle;
    case firstItemTitleRole:
        return section.items.empty() ? QString() : section.items.front().title;
    case emptySectionRole:
        return section.items.empty();
    default:
        return {};
    }
}
