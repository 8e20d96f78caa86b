#pragma once
#include "core/json/Json.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class ApiClient;
class CashRegisterProvider;
class CashRegisterStatusCard;
class ErrorView;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The register of the current store: whether a shift is open, the open shift's figures, and the buttons that
// open a shift, put cash in, take cash out and close the shift; past shifts are one page further. Each visit
// makes its own provider and loads the current shift at once.
class CashRegisterScreen : public QWidget {
    Q_OBJECT
public:
    static const QString routeName;

    // On the API client of the running root, with the signed-in company's currency.
    explicit CashRegisterScreen(QWidget* parent = nullptr);
    CashRegisterScreen(ApiClient& api, CurrencyFormatter money, QWidget* parent = nullptr);
    ~CashRegisterScreen() override;

    // None without an API client (the screen then shows its error).
    CashRegisterProvider* provider() const { return provider_; }
    // The open shift's figures as last loaded; none before they arrive or after the close dialog.
    const std::optional<json::Object>& metrics() const { return metrics_; }
    // Whether the open shift's figures are on their way.
    bool metricsLoading() const { return metricsLoading_; }
    // The expected cash the card shows: the server's figure, else the opening float.
    double expectedCash() const;

    // Makes "cash_register" open this screen.
    static void defineRoute();

private:
    CashRegisterScreen(ApiClient* api, CurrencyFormatter money, QWidget* parent);

    void render();
    void refreshFromTop();
    QCoro::Task<void> reloadAll();
    QCoro::Task<void> refreshMetrics();
    QCoro::Task<void> openRegister();
    QCoro::Task<void> recordMovement(QString type);
    QCoro::Task<void> closeRegister();
    void openHistory();

    CurrencyFormatter money_;
    CashRegisterProvider* provider_ = nullptr;
    std::optional<json::Object> metrics_;
    bool metricsLoading_ = false;
    bool metricsFailed_ = false;

    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* empty_ = nullptr;
    QScrollArea* open_ = nullptr;
    CashRegisterStatusCard* card_ = nullptr;
};
