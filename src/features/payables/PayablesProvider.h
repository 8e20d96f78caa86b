#pragma once
#include "core/models/VendorBillModel.h"
#include "features/payables/PayablesRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

enum class PayablesStatus { loading, loaded, error };

// The vendor bills of the payables screen, their totals and filter, and the running save or payment (one
// at a time: the screens disable their buttons while isSaving). Emits changed() after every state change.
// A request keeps running when the provider goes meanwhile; it then ends without touching it.
class PayablesProvider : public QObject {
    Q_OBJECT
public:
    // Bill categories of the form, in order; a new bill starts with the first.
    static const QStringList categories;
    // Status filter codes of the chips after "All".
    static const QStringList statusFilters;
    // Payment method codes of the payment dialog, in order; it starts with the first.
    static const QStringList paymentMethods;
    static const QString invalidAmountMessage;
    static const QString overpaymentMessage;

    explicit PayablesProvider(PayablesRepository repository, QObject* parent = nullptr);

    PayablesStatus status() const { return status_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::vector<VendorBillModel>& bills() const { return bills_; }
    double totalPayable() const { return totalPayable_; }
    double overduePayable() const { return overduePayable_; }
    const std::optional<QString>& statusFilter() const { return statusFilter_; }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString>& saveError() const { return saveError_; }

    std::vector<VendorBillModel> filteredBills() const;
    void setStatusFilter(std::optional<QString> status);

    QCoro::Task<void> loadBills();
    // False with saveError set when the server refused, or when the amount is not above 0 (nothing sent).
    QCoro::Task<bool> saveBill(std::optional<QString> id, QString vendorName, QString billNumber, QString category,
                               double amount, double taxAmount, QDateTime billDate, std::optional<QDateTime> dueDate,
                               QString notes);
    QCoro::Task<bool> recordPayment(QString billId, double amount, QString paymentMethod, QDateTime paymentDate,
                                    QString referenceNumber);

    // What is left to pay on `bill` as the payment that clears it: its due in whole units (an older record may
    // hold a fraction of a cent).
    static double dueToPay(const VendorBillModel& bill, int decimals = 2);
    // Why `amountText` cannot pay `bill`: not an amount of at least one unit of the smallest coin `decimals`
    // counts (money::minorDecimals), or more than dueToPay; none when it can.
    static std::optional<QString> paymentAmountError(const VendorBillModel& bill, const QString& amountText,
                                                     int decimals = 2);
    // A code shown as words ("partially_paid" reads "partially paid").
    static QString label(const QString& code);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> write(std::function<QCoro::Task<void>(PayablesRepository)> call);

    PayablesRepository repository_;
    PayablesStatus status_ = PayablesStatus::loading;
    std::optional<QString> errorMessage_;
    std::vector<VendorBillModel> bills_;
    double totalPayable_ = 0.0;
    double overduePayable_ = 0.0;
    std::optional<QString> statusFilter_;
    bool isSaving_ = false;
    std::optional<QString> saveError_;
};
