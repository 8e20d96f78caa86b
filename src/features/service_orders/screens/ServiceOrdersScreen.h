#pragma once
#include "core/models/VectorListModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/service_orders/ServiceOrderListing.h"
#include "features/service_orders/ServiceOrdersRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class DynamicSchemaPage;
class ErrorView;
class FilterChipRow;
class FloatingActionButton;
class QLabel;
class QListView;
class QStackedWidget;
class ServiceOrderCardDelegate;

// The workshop's service orders: status counts as filter chips over the order cards, each with a menu that
// moves the order or deletes it; a tap opens the details, the add button the form. Only for businesses that do
// repairs or services: for any other business mode it shows the service catalog page instead, checked each
// time it is shown.
class ServiceOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static const QString loadFailure;
    static const QString catalogRoute;
    static const QString catalogTitle;

    explicit ServiceOrdersScreen(QWidget* parent = nullptr);
    ~ServiceOrdersScreen() override;

    bool isLoading() const { return loading_; }
    // Whether the service catalog page stands in for the list.
    bool showsCatalog() const;
    const std::optional<QString>& statusFilter() const { return filter_; }
    const VectorListModel<ServiceOrderModel>& orders() const { return *model_; }
    QListView* list() const { return list_; }
    FilterChipRow* chips() const { return chips_; }

    void reload();

Q_SIGNALS:
    // A load ended, with a list or an error.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation);
    void applyMode();
    void render();
    void selectFilter(const QString& chip);
    void showMenu(const ServiceOrderModel& order, const QRect& area);
    QCoro::Task<void> changeStatus(QString id, QString status);
    QCoro::Task<void> remove(ServiceOrderModel order);
    QCoro::Task<void> openDetails(ServiceOrderModel order);
    QCoro::Task<void> openForm();
    CurrencyFormatter money() const;

    std::optional<ServiceOrdersRepository> repository_;
    std::optional<QString> filter_;
    std::optional<ServiceOrderListing> listing_;
    quint64 generation_ = 0;
    bool loading_ = true;
    bool started_ = false;

    QStackedWidget* pages_ = nullptr;
    QWidget* listPage_ = nullptr;
    DynamicSchemaPage* catalog_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* content_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    QLabel* empty_ = nullptr;
    QListView* list_ = nullptr;
    VectorListModel<ServiceOrderModel>* model_ = nullptr;
    ServiceOrderCardDelegate* delegate_ = nullptr;
    FloatingActionButton* add_ = nullptr;
};
