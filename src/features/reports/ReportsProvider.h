#pragma once
#include "features/reports/ReportsRepository.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// Load state of the summary report.
enum class ReportsStatus { loading, loaded, error };

// The reports of one reports screen: the range (the current month at first), the six reports and the last
// failure. Building it starts no request. Emits changed() when the summary load starts and after every
// answer.
//
// Loads run side by side and nothing cancels them; an answer for a range that is no longer the current one
// is dropped, so a slow answer never shows figures of another range under the current caption. A load that
// fails keeps the report it had and stores the message as the last error; only the summary has a status.
class ReportsProvider : public QObject {
    Q_OBJECT
public:
    // `today`: the local date the first range is the month of.
    ReportsProvider(ReportsRepository repository, QDate today, QObject* parent = nullptr);

    ReportsStatus status() const { return status_; }
    const std::optional<QString>& error() const { return error_; }
    QDate startDate() const { return startDate_; }
    QDate endDate() const { return endDate_; }

    const std::optional<ReportKpis>& kpis() const { return kpis_; }
    const std::optional<SalesSummary>& summary() const { return summary_; }
    const std::vector<TopProductStat>& topProducts() const { return topProducts_; }
    const std::optional<DreStatement>& profitLoss() const { return profitLoss_; }
    const std::vector<PaymentMethodStat>& paymentMethods() const { return paymentMethods_; }
    const std::vector<TillClosingStat>& tillClosings() const { return tillClosings_; }
    const std::vector<CommissionStat>& commissions() const { return commissions_; }
    const std::optional<AgingReport>& aging() const { return aging_; }

    QCoro::Task<void> loadSummary();
    QCoro::Task<void> loadProfitLoss();
    QCoro::Task<void> loadPaymentMethods();
    QCoro::Task<void> loadTillClosings();
    QCoro::Task<void> loadCommissions();
    QCoro::Task<void> loadAging();
    // Loads the report of a tab: 1 profit and loss, 2 payments, 3 till closings, 4 commissions, 5 aging;
    // nothing for 0 (the summary loads with the range) or another index. Not awaited.
    void startTabLoad(int tabIndex);
    // Sets the range, then starts the summary load and the load of the tab; returns at once.
    void setDateRange(QDate start, QDate end, int tabIndex);
    // The CSV text of a report code for the current range; its failure reaches the caller.
    QCoro::Task<QString> exportCsv(QString report);

Q_SIGNALS:
    void changed();

private:
    // Runs one report's request and stores its answer with `store`, unless the range changed meanwhile.
    template <typename T, typename Store>
    QCoro::Task<void> load(QCoro::Task<T> call, Store store);

    ReportsRepository repository_;
    ReportsStatus status_ = ReportsStatus::loading;
    std::optional<QString> error_;
    QDate startDate_;
    QDate endDate_;
    // Counts range changes: an answer started under an older count belongs to another range.
    quint64 rangeGeneration_ = 0;
    std::optional<ReportKpis> kpis_;
    std::optional<SalesSummary> summary_;
    std::vector<TopProductStat> topProducts_;
    std::optional<DreStatement> profitLoss_;
    std::vector<PaymentMethodStat> paymentMethods_;
    std::vector<TillClosingStat> tillClosings_;
    std::vector<CommissionStat> commissions_;
    std::optional<AgingReport> aging_;
};
