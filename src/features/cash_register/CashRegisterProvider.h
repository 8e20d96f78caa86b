#pragma once
#include "core/models/CashRegisterModel.h"
#include "features/cash_register/CashRegisterRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// Load state of the current shift.
enum class CashRegisterStatus { loading, loaded, error };
// Load state of the register history.
enum class HistoryStatus { loading, loaded, error };

// The register state of one screen or dialog: the current shift, the history and the running submission.
// Made on a repository; building it starts no request. Emits changed() after every state change.
//
// A request keeps running when its holder goes (an answer that arrives after a dialog closed changes only
// this provider), and the provider may itself go while one runs: the request then ends without touching it.
// Loads are not serialised: the last answer wins.
class CashRegisterProvider : public QObject {
    Q_OBJECT
public:
    explicit CashRegisterProvider(CashRegisterRepository repository, QObject* parent = nullptr);

    const CashRegisterRepository& repository() const { return repository_; }

    CashRegisterStatus status() const { return status_; }
    const std::optional<QString>& error() const { return error_; }
    // None: no register is open.
    const std::optional<CashRegisterModel>& current() const { return current_; }
    const std::vector<CashRegisterModel>& history() const { return history_; }
    HistoryStatus historyStatus() const { return historyStatus_; }
    const std::optional<QString>& historyError() const { return historyError_; }
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<QString>& submitError() const { return submitError_; }

    QCoro::Task<void> loadCurrent();
    QCoro::Task<void> loadHistory();
    // True when the shift was opened; it becomes the current one.
    QCoro::Task<bool> openRegister(double openingFloat, QString notes);
    // The closed shift as the server reports it, none on failure or without a current shift (nothing sent).
    QCoro::Task<std::optional<CashRegisterModel>> closeRegister(double counted, QString notes);
    // True when the movement was recorded; false on failure or without a current shift (nothing sent).
    QCoro::Task<bool> recordTransaction(QString type, QString category, double amount, QString reason);

Q_SIGNALS:
    void changed();

private:
    void beginSubmit();
    // The running submission ended; with a failure, its message becomes submitError.
    void endSubmit(const std::optional<QString>& failure);

    CashRegisterRepository repository_;
    CashRegisterStatus status_ = CashRegisterStatus::loading;
    std::optional<QString> error_;
    std::optional<CashRegisterModel> current_;
    std::vector<CashRegisterModel> history_;
    HistoryStatus historyStatus_ = HistoryStatus::loading;
    std::optional<QString> historyError_;
    bool isSubmitting_ = false;
    std::optional<QString> submitError_;
};
