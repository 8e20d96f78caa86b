#pragma once
#include "core/models/CustomerModel.h"
#include "core/widgets/RecordFormSheet.h"
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"

#include <QPointer>

#include <optional>

class CustomersProvider;
class FormField;

// Creates a customer, or edits one, with free custom fields; saves through the customers screen's provider
// and closes itself after a save (the provider has reloaded the list by then).
class CustomerFormSheet : public RecordFormSheet {
    Q_OBJECT
public:
    CustomerFormSheet(CustomersProvider& provider, std::optional<CustomerModel> customer, QWidget* parent = nullptr);

    static QCoro::Task<void> present(QWidget* context, CustomersProvider& provider,
                                     std::optional<CustomerModel> customer);

    // The custom fields to send: named pairs with a value, a later name winning; none when there are none,
    // except that a customer who had fields gets an empty map (the server clears them only when told so).
    static std::optional<json::Object> fieldsToSend(const CustomFieldPairs& pairs, bool hadFields);

private:
    QCoro::Task<void> save();

    QPointer<CustomersProvider> provider_;
    std::optional<CustomerModel> customer_;
    FormField* name_ = nullptr;
    FormField* phone_ = nullptr;
    FormField* email_ = nullptr;
    FormField* document_ = nullptr;
    FormField* address_ = nullptr;
    FormField* city_ = nullptr;
    FormField* state_ = nullptr;
    DynamicCustomFieldsEditor* fields_ = nullptr;
};
