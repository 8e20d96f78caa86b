/*
 * Puts a ColumnTable into the content slot of ListStates and lets a pull on that table run the
 * same reload action the base class was given.
 */
#include "core/widgets/TableStates.h"

#include "core/widgets/ColumnTable.h"
#include "core/widgets/PullToRefresh.h"

TableStates::TableStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent)
    : ListStates(prefix, emptyText, std::move(reload), parent)
{
    setObjectName(prefix + QStringLiteral("States"));
    table_ = new ColumnTable(prefix + QStringLiteral("Table"), this);
    setContent(table_);
    auto* pull = new PullToRefresh(table_, this);
    // With an empty reload action a pull does nothing.
    connect(pull, &PullToRefresh::refreshRequested, this, [reload = reloadAction()] {
        if (reload)
            reload();
    });
}
