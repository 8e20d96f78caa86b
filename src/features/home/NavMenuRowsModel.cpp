/*
 * Presents the editor's sections and entries as one flat Qt list. The rows hold only positions,
 * and data() reads the content from the state at each call. When the state reports a change, the
 * new row identities are compared with the stored ones, and the change is announced as a data
 * update, a single block move or a reset. The stored rows and identities must be replaced
 * together, since the next comparison starts from them.
 */
#include "features/home/NavMenuRowsModel.h"

NavMenuRowsModel::NavMenuRowsModel(NavMenuEditorState& state, QObject* parent) : QAbstractListModel(parent), state_(state)
{
    rows_ = state_.unifiedEntries();
    ids_ = identities();
    connect(&state_, &NavMenuEditorState::changed, this, &NavMenuRowsModel::follow);
}

// The prefixes keep a section and an entry with the same key apart. Indexes are used unchecked, so
// rows_ must match the state's current sections.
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
    const std::vector<NavUnifiedEntry> previous = rows_;
    // identities() reads rows_, so the new rows go in briefly; the old ones return because views
    // must still see the old count until a move or reset begins.
    rows_ = next;
    const QStringList after = identities();
    rows_ = previous;
    if (after == before) {
        // Same rows in the same order: what they show changed, the row editors stay.
        rows_ = next;
        if (!rows_.empty())
            Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
        return;
    }
    // A drag moves one block of rows (an entry with its subtree, or a header). The move is read from the
    // rows' identities, as the block [k, j] going up to i, so the header fields keep their text and focus.
    // Any other change resets the model.
    if (before.size() == after.size()) {
        // Trims the common start and end. From A B C D to A C D B, i is 1, j is 3 and k is 2: B
        // going down is announced as C D going up to row 1.
        qsizetype i = 0;
        while (i < before.size() && before[i] == after[i])
            ++i;
        qsizetype j = before.size() - 1;
        while (j > i && before[j] == after[j])
            --j;
        const qsizetype k = before.indexOf(after[i], i);
        const bool rotated = k > i && after.mid(i, j - k + 1) == before.mid(k, j - k + 1)
                          && after.mid(i + j - k + 1, k - i) == before.mid(i, k - i);
        if (rotated && beginMoveRows(QModelIndex(), int(k), int(j), QModelIndex(), int(i))) {
            rows_ = next;
            ids_ = after;
            endMoveRows();
            // Moved rows can also change depth or section, and headers their first entry, so every
            // row is refreshed.
            Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
            return;
        }
    }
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
    // Gives -1 when no row has this identity.
    return int(ids_.indexOf(rowId));
}

QVariant NavMenuRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const NavUnifiedEntry& row = rows_[size_t(index.row())];
    const auto& sections = state_.sections();
    // The sections may already have changed while rows_ is still the old list, so both indexes are
    // checked before use.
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
