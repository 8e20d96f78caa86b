#pragma once
#include "core/json/Json.h"
#include "core/models/CustomerModel.h"
#include "features/customers/CustomersRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

enum class CustomersStatus { loading, loaded, error };

// The customer list of the customers screen with its search, and the running save of the customer form.
// Emits changed() after every state change. A request keeps running when the provider goes meanwhile; it
// then ends without touching it.
class CustomersProvider : public QObject {
    Q_OBJECT
public:
    explicit CustomersProvider(std::unique_ptr<CustomersRepository> repository, QObject* parent = nullptr);
    ~CustomersProvider() override;

    CustomersRepository& repository() const { return *repository_; }
    CustomersStatus status() const { return status_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::vector<CustomerModel>& customers() const { return customers_; }
    const QString& searchQuery() const { return searchQuery_; }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString>& saveError() const { return saveError_; }

    // Customers whose name or phone holds the trimmed search text, case aside; all for an empty one.
    std::vector<CustomerModel> filteredCustomers() const;
    void setSearchQuery(const QString& text);

    QCoro::Task<void> loadCustomers();
    // `id` none creates a customer. None when the server refused the save (saveError holds why).
    QCoro::Task<std::optional<CustomerModel>> saveCustomer(std::optional<QString> id, QString name, QString phone,
                                                           QString email, QString document, QString address,
                                                           QString city, QString state,
                                                           std::optional<json::Object> customFields);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<CustomersRepository> repository_;
    CustomersStatus status_ = CustomersStatus::loading;
    std::optional<QString> errorMessage_;
    std::vector<CustomerModel> customers_;
    QString searchQuery_;
    bool isSaving_ = false;
    std::optional<QString> saveError_;
};
