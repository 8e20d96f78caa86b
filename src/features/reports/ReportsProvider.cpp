/*
 * Holds the state behind the reports screen and fills it from ReportsRepository. Each load starts
 * a request for the current range, waits, and stores the answer only if the provider still exists
 * and rangeGeneration_ is the count it started with; then it emits changed(). The summary has its
 * own load because it also drives status_, while the other five share load() and differ only in
 * the request and the store step. setDateRange() must raise the count before it starts new loads.
 */
#include "features/reports/ReportsProvider.h"

#include "core/api/ApiOutcome.h"
#include "core/utils/Detached.h"

#include <QPointer>

// The end is the day before the first of the next month, so month lengths need no table: 15
// February 2024 gives 1 to 29 February. endDate_ is computed from startDate_, so startDate_ must
// stay declared before it.
ReportsProvider::ReportsProvider(ReportsRepository repository, QDate today, QObject* parent)
    : QObject(parent),
      repository_(repository),
      startDate_(today.year(), today.month(), 1),
      endDate_(startDate_.addMonths(1).addDays(-1))
{
}

// Each load copies the repository into its own frame, so that a request outlives a provider that goes
// meanwhile; after the answer it touches the provider only when it is still there.
template <typename T, typename Store>
QCoro::Task<void> ReportsProvider::load(QCoro::Task<T> call, Store store)
{
    QPointer<ReportsProvider> self(this);
    const quint64 generation = rangeGeneration_;
    QCoro::Task<T> running = std::move(call);
    ApiOutcome<T> outcome = co_await attemptCall(std::move(running));
    // `self` must be tested first, as rangeGeneration_ belongs to the provider. With a count of 0
    // at the start and 1 now, the range has changed and the answer is dropped without a signal.
    // Two loads under the same count both store, and the later answer wins.
    if (!self || generation != rangeGeneration_)
        co_return;
    if (outcome.value)
        store(std::move(*outcome.value));
    else
        error_ = outcome.failure;
    Q_EMIT changed();
}

QCoro::Task<void> ReportsProvider::loadSummary()
{
    // Set and announced before the request, so listeners can show the loading state while the
    // answer is on its way.
    status_ = ReportsStatus::loading;
    Q_EMIT changed();
    ReportsRepository repository = repository_;
    QPointer<ReportsProvider> self(this);
    const quint64 generation = rangeGeneration_;
    auto call = repository.fetchSummary(startDate_, endDate_);
    ApiOutcome<ReportSummary> outcome = co_await attemptCall(std::move(call));
    if (!self || generation != rangeGeneration_)
        co_return;
    if (outcome.value) {
        // The three parts come from one answer and are stored together before the signal, so a
        // listener never sees a mix of two answers.
        kpis_ = std::move(outcome.value->kpis);
        summary_ = std::move(outcome.value->summary);
        topProducts_ = std::move(outcome.value->topProducts);
        status_ = ReportsStatus::loaded;
    } else {
        error_ = outcome.failure;
        status_ = ReportsStatus::error;
    }
    Q_EMIT changed();
}

QCoro::Task<void> ReportsProvider::loadProfitLoss()
{
    ReportsRepository repository = repository_;
    auto call = repository.fetchProfitLoss(startDate_, endDate_);
    // The captured `this` is used only inside load(), after its check that the provider still
    // exists.
    auto store = [this](DreStatement v) { profitLoss_ = std::move(v); };
    co_await load(std::move(call), std::move(store));
}

QCoro::Task<void> ReportsProvider::loadPaymentMethods()
{
    ReportsRepository repository = repository_;
    auto call = repository.fetchPaymentMethods(startDate_, endDate_);
    auto store = [this](std::vector<PaymentMethodStat> v) { paymentMethods_ = std::move(v); };
    co_await load(std::move(call), std::move(store));
}

QCoro::Task<void> ReportsProvider::loadTillClosings()
{
    ReportsRepository repository = repository_;
    auto call = repository.fetchTillClosings(startDate_, endDate_);
    auto store = [this](std::vector<TillClosingStat> v) { tillClosings_ = std::move(v); };
    co_await load(std::move(call), std::move(store));
}

QCoro::Task<void> ReportsProvider::loadCommissions()
{
    ReportsRepository repository = repository_;
    auto call = repository.fetchCommissions(startDate_, endDate_);
    auto store = [this](std::vector<CommissionStat> v) { commissions_ = std::move(v); };
    co_await load(std::move(call), std::move(store));
}

QCoro::Task<void> ReportsProvider::loadAging()
{
    ReportsRepository repository = repository_;
    // Takes no dates, yet load() still drops this answer if the range changes while it is under
    // way.
    auto call = repository.fetchAging();
    auto store = [this](AgingReport v) { aging_ = std::move(v); };
    co_await load(std::move(call), std::move(store));
}

void ReportsProvider::startTabLoad(int tabIndex)
{
    switch (tabIndex) {
    case 1: startDetached(loadProfitLoss(), "ReportsProvider loadProfitLoss"); break;
    case 2: startDetached(loadPaymentMethods(), "ReportsProvider loadPaymentMethods"); break;
    case 3: startDetached(loadTillClosings(), "ReportsProvider loadTillClosings"); break;
    case 4: startDetached(loadCommissions(), "ReportsProvider loadCommissions"); break;
    case 5: startDetached(loadAging(), "ReportsProvider loadAging"); break;
    default: break;
    }
}

void ReportsProvider::setDateRange(QDate start, QDate end, int tabIndex)
{
    startDate_ = start;
    endDate_ = end;
    // Raised before the loads below start, so that they take the new count and the requests
    // already running keep the old one.
    ++rangeGeneration_;
    startDetached(loadSummary(), "ReportsProvider loadSummary");
    startTabLoad(tabIndex);
}

// Changes no state and emits nothing: the dates are read when the call is made, and the text or
// the exception goes straight to the caller.
QCoro::Task<QString> ReportsProvider::exportCsv(QString report)
{
    ReportsRepository repository = repository_;
    auto call = repository.exportCsv(std::move(report), startDate_, endDate_);
    co_return co_await std::move(call);
}
