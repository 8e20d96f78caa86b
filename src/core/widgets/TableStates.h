#pragma once
#include <QStackedWidget>

#include <functional>

class ColumnTable;
class ErrorView;
class QLabel;

// The list area of a list screen: a spinner while loading, the error view with its retry, the empty text,
// or the rows in a ColumnTable with pull-to-refresh. The owner says which one shows.
class TableStates : public QStackedWidget {
    Q_OBJECT
public:
    // Children are named `prefix` + "Error", "Empty" and "Table".
    TableStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent = nullptr);

    ColumnTable* table() const { return table_; }
    ErrorView* errorView() const { return error_; }

    void showLoading();
    void showError(const QString& message);
    void showEmpty();
    void showTable();

private:
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QLabel* empty_ = nullptr;
    ColumnTable* table_ = nullptr;
};
