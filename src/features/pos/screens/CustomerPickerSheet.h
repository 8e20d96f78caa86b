#pragma once
// Chooses one of the tenant's customers, or creates one on the spot, and closes with that customer (the
// QVariant holds a CustomerModel). The list is asked for once when the picker opens (and again only through
// "Retry"); typing filters it by name.

#include "core/models/CustomerModel.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>
#include <vector>

class CustomersRepository;
class ErrorView;
class LoadingIndicator;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedLayout;
class QToolButton;
class QuickAddCustomerForm;

class CustomerPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit CustomerPickerSheet(CustomersRepository& repository, QWidget* parent = nullptr);

    // Shows the picker over `context` (a dialog on wide windows, a sheet on narrow ones) and gives the
    // chosen or created customer, or none when it was closed without one.
    static QCoro::Task<std::optional<CustomerModel>> pick(QWidget* context, CustomersRepository& repository);
    // The same on a repository of the shared client and store, made for this pick (none without a client).
    static QCoro::Task<std::optional<CustomerModel>> pick(QWidget* context);

    QLineEdit* searchField() const { return search_; }
    QToolButton* addButton() const { return add_; }
    QListWidget* list() const { return list_; }
    QuickAddCustomerForm* quickAddForm() const { return form_; }
    bool showsQuickAdd() const { return form_ != nullptr; }
    // The names of the rows shown now, in order.
    QStringList shownNames() const;

    void setShowQuickAdd(bool show);
    void reload();

private:
    QCoro::Task<void> load();
    void applyFilter();
    void choose(const CustomerModel& customer);

    CustomersRepository& repository_;
    std::vector<CustomerModel> customers_;
    QString query_;
    int generation_ = 0;
    QLineEdit* search_ = nullptr;
    QToolButton* add_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* listPage_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* formPage_ = nullptr;
    QuickAddCustomerForm* form_ = nullptr;
    QWidget* lastListState_ = nullptr;
};
