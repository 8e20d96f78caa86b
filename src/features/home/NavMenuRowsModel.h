#pragma once
// The rows of the navigation menu editor as a list model: for each section its header row, then one row
// per entry in display order. It follows the editing state: a change that keeps the rows (depth, highlight,
// visibility) updates them in place, a block of rows that moved is moved, anything else resets the model.

#include "features/home/NavMenuEditorState.h"

#include <QAbstractListModel>
#include <QStringList>

class NavMenuRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        headerRole = Qt::UserRole + 1, // bool
        sectionIndexRole,              // int
        itemIndexRole,                 // int, -1 on a header
        keyRole,                       // entry key, or section key on a header
        sectionKeyRole,
        titleRole,                     // entry title, or the section's own title
        depthRole,                     // the depth the row shows
        draggedRole,                   // the entry being dragged
        visibleRole,
        customTitleRole,
        firstItemTitleRole,            // header: the title of the section's first entry
        emptySectionRole,              // header: the section has no entries
    };

    explicit NavMenuRowsModel(NavMenuEditorState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row of a header ("nav-section-<key>") or an entry ("nav-item-<key>"), or -1.
    int rowOf(const QString& rowId) const;
    const NavUnifiedEntry& entry(int row) const { return rows_[size_t(row)]; }

private:
    void follow();
    QStringList identities() const;

    NavMenuEditorState& state_;
    std::vector<NavUnifiedEntry> rows_;
    QStringList ids_;
};
