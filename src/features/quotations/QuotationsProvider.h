#pragma once
#include "core/json/Json.h"
#include "core/models/QuotationModel.h"
#include "features/quotations/QuotationsRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class QuotationsStatus { loading, loaded, error };

// The quotations shared by the list, the detail and the form: the last loaded list with its search and
// status filter, and the running write (one at a time: the screens disable their actions while isSaving).
// Emits changed() after every state change. A request keeps running when the provider goes meanwhile; it
// then ends without touching it.
class QuotationsProvider : public QObject {
    Q_OBJECT
public:
    // Statuses of the filter chips after "All", in order.
    static const QStringList statuses;

    explicit QuotationsProvider(std::unique_ptr<QuotationsRepository> repository, QObject* parent = nullptr);
    ~QuotationsProvider() override;

    // The provider of the nearest ancestor of `object` (itself included) that holds one as a direct child.
    static QuotationsProvider* above(QObject* object);

    QuotationsStatus status() const { return status_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::vector<QuotationModel>& quotations() const { return quotations_; }
    const QString& searchQuery() const { return searchQuery_; }
    const std::optional<QString>& statusFilter() const { return statusFilter_; }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString>& actionError() const { return actionError_; }

    std::vector<QuotationModel> filteredQuotations() const;
    void setSearchQuery(const QString& text);
    void setStatusFilter(std::optional<QString> status);

    QCoro::Task<void> loadQuotations();
    QCoro::Task<bool> saveQuotation(std::optional<QString> customerId, QString customerName, json::Array items,
                                    std::optional<QString> leadId, QString notes, double discount, double tax,
                                    QString terms);
    QCoro::Task<bool> convertToSale(QString quotationId);
    QCoro::Task<bool> deleteQuotation(QString quotationId);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> write(std::function<QCoro::Task<void>(QuotationsRepository&)> call);

    // Shared with running requests, so that a request outlives a provider that goes meanwhile.
    std::shared_ptr<QuotationsRepository> repository_;
    QuotationsStatus status_ = QuotationsStatus::loading;
    std::optional<QString> errorMessage_;
    std::vector<QuotationModel> quotations_;
    QString searchQuery_;
    std::optional<QString> statusFilter_;
    bool isSaving_ = false;
    std::optional<QString> actionError_;
};
