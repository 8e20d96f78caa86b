/*
 * Holds the customer list, its search text and the state of loading and saving, and sends
 * changed() whenever one of them moves. Both coroutines share the repository and check after each
 * wait that the provider still exists.
 */
#include "features/customers/CustomersProvider.h"

#include "core/api/ApiOutcome.h"

#include <QPointer>

CustomersProvider::CustomersProvider(std::unique_ptr<CustomersRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository))
{
}

CustomersProvider::~CustomersProvider() = default;

// Matches name or phone without regard to case: " ANN " finds "Joanna". A query of spaces alone
// returns the full list.
std::vector<CustomerModel> CustomersProvider::filteredCustomers() const
{
    const QString query = searchQuery_.trimmed().toLower();
    if (query.isEmpty())
        return customers_;
    std::vector<CustomerModel> out;
    for (const CustomerModel& c : customers_) {
        if (c.name.toLower().contains(query) || c.phone.toLower().contains(query))
            out.push_back(c);
    }
    return out;
}

void CustomersProvider::setSearchQuery(const QString& text)
{
    searchQuery_ = text;
    Q_EMIT changed();
}

QCoro::Task<void> CustomersProvider::loadCustomers()
{
    QPointer<CustomersProvider> self(this);
    status_ = CustomersStatus::loading;
    Q_EMIT changed();
    // This copy of the shared pointer keeps the repository alive through the call, even if the
    // provider is destroyed meanwhile.
    std::shared_ptr<CustomersRepository> repository = repository_;
    auto call = repository->fetchCustomers();
    ApiOutcome<std::vector<CustomerModel>> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (outcome.value) {
        customers_ = std::move(*outcome.value);
        status_ = CustomersStatus::loaded;
    } else {
        // customers_ is not cleared, so an earlier list survives a failed reload.
        errorMessage_ = outcome.failure;
        status_ = CustomersStatus::error;
    }
    Q_EMIT changed();
}

QCoro::Task<std::optional<CustomerModel>> CustomersProvider::saveCustomer(std::optional<QString> id, QString name,
                                                                          QString phone, QString email,
                                                                          QString document, QString address,
                                                                          QString city, QString state,
                                                                          std::optional<json::Object> customFields)
{
    QPointer<CustomersProvider> self(this);
    isSaving_ = true;
    saveError_.reset();
    Q_EMIT changed();
    std::shared_ptr<CustomersRepository> repository = repository_;
    auto call = repository->saveCustomer(name, phone, email, document, address, city, state, customFields, id);
    ApiOutcome<CustomerModel> outcome = co_await attemptCall(std::move(call));
    // The list is loaded again while isSaving_ is still true, so listeners see saving end only
    // after the reload.
    if (self && outcome.value)
        co_await loadCustomers();
    // The caller still gets the saved customer when the provider is gone; only the provider's own
    // state is skipped.
    if (!self)
        co_return outcome.value;
    isSaving_ = false;
    if (!outcome.value)
        saveError_ = outcome.failure;
    Q_EMIT changed();
    co_return outcome.value;
}
