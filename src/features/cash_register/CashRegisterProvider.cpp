/*
 * Holds the state of the cash register screens and runs its requests as coroutines. Each operation
 * marks itself as busy, emits `changed`, waits for the answer, stores the result or the failure,
 * and emits `changed` again. Loading the shift, loading the history and submitting have separate
 * states, so one does not overwrite another's. Closing a shift and recording a movement work on
 * the shift in `current_`, which must have been loaded or opened before.
 */
#include "features/cash_register/CashRegisterProvider.h"

#include "core/api/ApiOutcome.h"

#include <QPointer>

CashRegisterProvider::CashRegisterProvider(CashRegisterRepository repository, QObject* parent)
    : QObject(parent), repository_(repository)
{
}

// Each operation copies the repository into its own frame, so that a request outlives a provider that goes
// meanwhile; after the answer it touches the provider only when it is still there.

QCoro::Task<void> CashRegisterProvider::loadCurrent()
{
    // Becomes null if the provider is destroyed while the coroutine waits. After each co_await it
    // must be checked before any member is used.
    QPointer<CashRegisterProvider> self(this);
    status_ = CashRegisterStatus::loading;
    Q_EMIT changed();
    CashRegisterRepository repository = repository_;
    auto call = repository.fetchCurrent();
    ApiOutcome<std::optional<CashRegisterModel>> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (outcome.value) {
        // The value is itself an optional: a successful answer without a shift leaves `current_`
        // empty and still counts as loaded.
        current_ = std::move(*outcome.value);
        status_ = CashRegisterStatus::loaded;
    } else {
        // `current_` is left alone, so a shift known before a failed reload is kept.
        error_ = outcome.failure;
        status_ = CashRegisterStatus::error;
    }
    Q_EMIT changed();
}

QCoro::Task<void> CashRegisterProvider::loadHistory()
{
    QPointer<CashRegisterProvider> self(this);
    historyStatus_ = HistoryStatus::loading;
    Q_EMIT changed();
    CashRegisterRepository repository = repository_;
    auto call = repository.fetchHistory();
    ApiOutcome<std::vector<CashRegisterModel>> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (outcome.value) {
        history_ = std::move(*outcome.value);
        historyStatus_ = HistoryStatus::loaded;
    } else {
        // The list from an earlier load stays in `history_`.
        historyError_ = outcome.failure;
        historyStatus_ = HistoryStatus::error;
    }
    Q_EMIT changed();
}

// Clears the previous failure, so that an old message does not show during a new attempt. Each
// call is paired with endSubmit(), unless the provider is gone by then.
void CashRegisterProvider::beginSubmit()
{
    isSubmitting_ = true;
    submitError_.reset();
    Q_EMIT changed();
}

void CashRegisterProvider::endSubmit(const std::optional<QString>& failure)
{
    if (failure)
        submitError_ = failure;
    // Set before the signal, so that listeners reading the state already see the submission as
    // finished.
    isSubmitting_ = false;
    Q_EMIT changed();
}

QCoro::Task<bool> CashRegisterProvider::openRegister(double openingFloat, QString notes)
{
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    auto call = repository.openRegister(openingFloat, std::move(notes));
    ApiOutcome<CashRegisterModel> outcome = co_await attemptCall(std::move(call));
    // Taken before the check of `self`, because the caller gets the true result even when the
    // provider is gone.
    const bool opened = outcome.value.has_value();
    if (!self)
        co_return opened;
    // The opened shift becomes the current one before endSubmit() emits `changed`, so listeners
    // find it in place.
    if (opened)
        current_ = std::move(outcome.value);
    endSubmit(opened ? std::nullopt : std::optional<QString>(outcome.failure));
    co_return opened;
}

QCoro::Task<std::optional<CashRegisterModel>> CashRegisterProvider::closeRegister(double counted, QString notes)
{
    // With no shift there is nothing to close: no request is sent, no signal is emitted and the
    // submit error stays as it was.
    if (!current_)
        co_return std::nullopt;
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    // The id is read before the wait, since `current_` may have changed or gone by the time the
    // answer arrives.
    auto call = repository.closeRegister(current_->id, counted, std::move(notes));
    ApiOutcome<CashRegisterModel> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return std::move(outcome.value);
    // Only a successful close clears the shift; after a failure it stays, and the close can be
    // tried again.
    if (outcome.value)
        current_.reset();
    endSubmit(outcome.value ? std::nullopt : std::optional<QString>(outcome.failure));
    // Moved out last, as the lines above still look at the outcome.
    co_return std::move(outcome.value);
}

QCoro::Task<bool> CashRegisterProvider::recordTransaction(QString type, QString category, double amount,
                                                          QString reason)
{
    // The false returned here comes without a submit error, unlike the one after a failed request.
    if (!current_)
        co_return false;
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    auto call = repository.recordTransaction(current_->id, std::move(type), std::move(category), amount,
                                             std::move(reason));
    // The movement itself is not kept, and the shift is not read again.
    ApiOutcome<CashRegisterTransactionModel> outcome = co_await attemptCall(std::move(call));
    const bool recorded = outcome.value.has_value();
    // Only the state update depends on the provider; the result is returned either way.
    if (self)
        endSubmit(recorded ? std::nullopt : std::optional<QString>(outcome.failure));
    co_return recorded;
}
