#include "features/cash_register/CashRegisterProvider.h"

#include "core/api/ApiException.h"

#include <QPointer>

namespace {

// The message of a failure that is not the server's: a fault of the client's own set-up (an unusable server
// address, for one) that must still end the request as a failure.
QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

CashRegisterProvider::CashRegisterProvider(CashRegisterRepository repository, QObject* parent)
    : QObject(parent), repository_(repository)
{
}

QCoro::Task<void> CashRegisterProvider::loadCurrent()
{
    QPointer<CashRegisterProvider> self(this);
    status_ = CashRegisterStatus::loading;
    Q_EMIT changed();
    // The repository is copied into this frame, so the request outlives a provider that goes meanwhile.
    CashRegisterRepository repository = repository_;
    std::optional<std::optional<CashRegisterModel>> found;
    std::optional<QString> failure;
    try {
        found.emplace(co_await repository.fetchCurrent());
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return;
    if (found) {
        current_ = std::move(*found);
        status_ = CashRegisterStatus::loaded;
    } else {
        error_ = failure;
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
    std::optional<std::vector<CashRegisterModel>> found;
    std::optional<QString> failure;
    try {
        found.emplace(co_await repository.fetchHistory());
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return;
    if (found) {
        history_ = std::move(*found);
        historyStatus_ = HistoryStatus::loaded;
    } else {
        historyError_ = failure;
        historyStatus_ = HistoryStatus::error;
    }
    Q_EMIT changed();
}

void CashRegisterProvider::beginSubmit()
{
    isSubmitting_ = true;
    submitError_.reset();
    Q_EMIT changed();
}

void CashRegisterProvider::failSubmit(const QString& message)
{
    submitError_ = message;
    isSubmitting_ = false;
    Q_EMIT changed();
}

QCoro::Task<bool> CashRegisterProvider::openRegister(double openingFloat, QString notes)
{
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    std::optional<CashRegisterModel> opened;
    QString failure;
    try {
        opened.emplace(co_await repository.openRegister(openingFloat, std::move(notes)));
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return opened.has_value();
    if (!opened) {
        failSubmit(failure);
        co_return false;
    }
    current_ = std::move(opened);
    isSubmitting_ = false;
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<std::optional<CashRegisterModel>> CashRegisterProvider::closeRegister(double counted, QString notes)
{
    if (!current_)
        co_return std::nullopt;
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    const QString id = current_->id;
    std::optional<CashRegisterModel> closed;
    QString failure;
    try {
        closed.emplace(co_await repository.closeRegister(id, counted, std::move(notes)));
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return closed;
    if (!closed) {
        failSubmit(failure);
        co_return std::nullopt;
    }
    current_.reset();
    isSubmitting_ = false;
    Q_EMIT changed();
    co_return closed;
}

QCoro::Task<bool> CashRegisterProvider::recordTransaction(QString type, QString category, double amount,
                                                          QString reason)
{
    if (!current_)
        co_return false;
    QPointer<CashRegisterProvider> self(this);
    beginSubmit();
    CashRegisterRepository repository = repository_;
    const QString id = current_->id;
    bool recorded = false;
    QString failure;
    try {
        co_await repository.recordTransaction(id, std::move(type), std::move(category), amount, std::move(reason));
        recorded = true;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = messageOf(e);
    }
    if (!self)
        co_return recorded;
    if (!recorded) {
        failSubmit(failure);
        co_return false;
    }
    isSubmitting_ = false;
    Q_EMIT changed();
    co_return true;
}
