#include "core/widgets/TableStates.h"

#include "core/widgets/ColumnTable.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"

#include <QLabel>

TableStates::TableStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent)
    : QStackedWidget(parent)
{
    setObjectName(prefix + QStringLiteral("States"));
    loading_ = new LoadingIndicator(this);
    addWidget(loading_);
    error_ = new ErrorView(QString(), reload, this);
    error_->setObjectName(prefix + QStringLiteral("Error"));
    addWidget(error_);
    empty_ = new PlainLabel(emptyText, this);
    empty_->setObjectName(prefix + QStringLiteral("Empty"));
    empty_->setAlignment(Qt::AlignCenter);
    addWidget(empty_);
    table_ = new ColumnTable(prefix + QStringLiteral("Table"), this);
    addWidget(table_);
    auto* pull = new PullToRefresh(table_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, [reload] {
        if (reload)
            reload();
    });
}

void TableStates::showLoading() { setCurrentWidget(loading_); }

void TableStates::showError(const QString& message)
{
    error_->setMessage(message);
    setCurrentWidget(error_);
}

void TableStates::showEmpty() { setCurrentWidget(empty_); }

void TableStates::showTable() { setCurrentWidget(table_); }
