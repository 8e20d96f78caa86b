#pragma once
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ApiClient;
class ErrorView;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class ReportsProvider;
class SaveFileDialog;

// The business's reports for a range of days (the current month at first) in six tabs: summary, profit and
// loss, payments, till closings, commissions and receivables aging. The range can be changed, and the report
// of the current tab saved as a CSV file. Each visit makes its own provider and loads the summary at once;
// every visit to another tab loads that tab's report again.
class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static const QString fallbackError;
    // The tab titles, in order.
    static const QStringList tabTitles;
    // The export code of each tab; empty where the tab cannot be exported.
    static const QStringList exportCodes;

    // On the API client of the running root, with the signed-in company's currency, the desktop's save
    // dialog and the local clock.
    explicit ReportsScreen(QWidget* parent = nullptr);
    ReportsScreen(ApiClient& api, CurrencyFormatter money, std::shared_ptr<SaveFileDialog> saveDialog, Clock clock,
                  QWidget* parent = nullptr);
    ~ReportsScreen() override;

    ReportsProvider* provider() const { return provider_; }
    int currentTab() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ReportsScreen(ApiClient* api, CurrencyFormatter money, std::shared_ptr<SaveFileDialog> saveDialog, Clock clock,
                  QWidget* parent);

    QDateTime now() const;
    void render();
    void renderSummary();
    void renderProfitLoss();
    void renderPaymentMethods();
    void renderTillClosings();
    void renderCommissions();
    void renderAging();
    void onTabChanged(int index);
    QCoro::Task<void> pickDateRange();
    QCoro::Task<void> exportCsv();

    CurrencyFormatter money_;
    std::shared_ptr<SaveFileDialog> saveDialog_;
    Clock clock_;
    ReportsProvider* provider_ = nullptr;
    // The columns of the headline tiles as last laid out.
    int kpiColumns_ = 0;

    QToolButton* rangeButton_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QLabel* caption_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QStackedWidget* summaryStack_ = nullptr;
    QWidget* summaryLoading_ = nullptr;
    ErrorView* summaryError_ = nullptr;
    QWidget* summaryEmpty_ = nullptr;
    QWidget* summaryPage_ = nullptr;
    // The content column of each tab, refilled on every change of the provider.
    std::array<QVBoxLayout*, 6> columns_{};
};
