#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "features/service_orders/ServiceOrderModel.h"
#include "features/service_orders/ServiceOrdersRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ErrorView;
class PageTitleBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One service order in full: the status timeline, the settlement banner, customer, item, custom details,
// diagnosis, charges and warranty. From here the order is edited, moved, deleted, and a settled order's
// invoice goes to the invoice actions. Shows the list's copy until a reload, edit or status change; closes
// with true after a deletion.
class ServiceOrderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    ServiceOrderDetailsScreen(ServiceOrdersRepository repository, CurrencyFormatter formatter, ServiceOrderModel order,
                              QWidget* parent = nullptr);

    // "Delete order #<number>?" — true only when the user confirms.
    static QCoro::Task<bool> confirmDelete(QWidget* context, ServiceOrderModel order);

    const ServiceOrderModel& order() const { return order_; }
    bool isLoading() const { return loading_; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> changeStatus(QString status);
    // The invoice of the order, built from the envelope when one is given (else the order's own settlement
    // envelope, else the order alone), handed to the invoice actions without waiting for them.
    void openInvoiceActions(const std::optional<json::Object>& envelope = std::nullopt);

Q_SIGNALS:
    // The shown order was replaced or a reload ended.
    void changed();

private:
    void render();
    void rebuild();
    void showMenu();
    QCoro::Task<void> remove();
    QCoro::Task<void> edit();

    ServiceOrdersRepository repository_;
    CurrencyFormatter formatter_;
    ServiceOrderModel order_;
    bool loading_ = false;
    std::optional<QString> error_;

    PageTitleBar* titleBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    ErrorView* errorView_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
};
