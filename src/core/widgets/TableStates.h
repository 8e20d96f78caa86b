#pragma once
#include "core/widgets/ListStates.h"

class ColumnTable;

// The list area of a list screen whose rows are a ColumnTable with pull-to-refresh: a spinner while loading,
// the error view with its retry, the empty text, or the table. The owner says which one shows.
class TableStates : public ListStates {
    Q_OBJECT
public:
    // Children are named `prefix` + "Error", "Empty" and "Table".
    TableStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent = nullptr);

    ColumnTable* table() const { return table_; }

    void showTable() { showContent(); }

private:
    ColumnTable* table_ = nullptr;
};
