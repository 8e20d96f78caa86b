/*
 * Builds the customer form, fills it from the customer being edited, and turns it back into a save
 * when the button is pressed. On a press, save() checks the name, copies the trimmed inputs into
 * local values and hands runSave a closure that calls the provider. The customer's id decides
 * between edit and create: without a customer the id is none. The provider reports a refused save
 * as an empty result, which the closure turns into an ApiException carrying the provider's own
 * message.
 */
#include "features/customers/screens/CustomerFormSheet.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/widgets/FormField.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/customers/CustomersProvider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Equal stretch gives both inputs the same share of the width. The row has no parent until the
// caller passes it to addLayout, which takes ownership of it.
QHBoxLayout* pairRow(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

} // namespace

// The base class is initialised before customer_, so the titles still read `customer` before it is
// moved from. The body below has to use customer_ instead.
CustomerFormSheet::CustomerFormSheet(CustomersProvider& provider, std::optional<CustomerModel> customer, QWidget* parent)
    : RecordFormSheet(customer ? QStringLiteral("Edit customer") : QStringLiteral("New customer"),
                      customer ? QStringLiteral("Save changes") : QStringLiteral("Create customer"),
                      QStringLiteral("customerForm"), parent),
      provider_(&provider), customer_(std::move(customer))
{
    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("customerName"));
    phone_ = new FormField(QStringLiteral("Phone"), QStringLiteral("customerPhone"));
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email_ = new FormField(QStringLiteral("Email"), QStringLiteral("customerEmail"));
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    document_ = new FormField(QStringLiteral("Tax / ID document (optional)"), QStringLiteral("customerDocument"));
    address_ = new FormField(QStringLiteral("Address"), QStringLiteral("customerAddress"));
    city_ = new FormField(QStringLiteral("City"), QStringLiteral("customerCity"));
    state_ = new FormField(QStringLiteral("State"), QStringLiteral("customerState"));
    inputs()->addWidget(name_);
    inputs()->addLayout(pairRow(phone_, email_));
    inputs()->addWidget(document_);
    inputs()->addWidget(address_);
    inputs()->addLayout(pairRow(city_, state_));

    CustomFieldPairs pairs;
    if (customer_) {
        name_->setText(customer_->name);
        phone_->setText(customer_->phone);
        email_->setText(customer_->email);
        document_->setText(customer_->document);
        address_->setText(customer_->address);
        city_->setText(customer_->city);
        state_->setText(customer_->state);
        for (const auto& field : customer_->customFields) {
            CustomFieldPair pair;
            pair.insert(QStringLiteral("name"), json::toQString(field.key()));
            pair.insert(QStringLiteral("value"), json::anyTextOf(field.value()).value_or(QString()));
            pairs.append(pair);
        }
    }
    // The form's own look: its button already draws the plus, and its inputs follow the form's theme.
    DynamicCustomFieldsEditor::Look look;
    look.boldTitle = true;
    look.addText = QStringLiteral("Add Field");
    look.emptyText = QStringLiteral("No custom fields added yet (e.g., GSTIN, Alternate Phone, Birthday).");
    look.nameHint = QStringLiteral("e.g. GSTIN");
    look.themedInputs = true;
    // The change callback does nothing because the pairs are read only once, through namedPairs(),
    // when the form is saved.
    fields_ = new DynamicCustomFieldsEditor(pairs, [](const CustomFieldPairs&) {}, std::move(look));
    fields_->setObjectName(QStringLiteral("customerCustomFields"));
    inputs()->addWidget(fields_);

    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "CustomerFormSheet.save"); });
}

// Rows are trimmed and incomplete ones dropped before they reach the map, so a blank value never
// overrides an earlier row: "A"="1" followed by "A"=" " gives {"A":"1"}, while "A"="1" followed by
// " A "="2" gives {"A":"2"}.
std::optional<json::Object> CustomerFormSheet::fieldsToSend(const CustomFieldPairs& pairs, bool hadFields)
{
    json::Object map;
    for (const CustomFieldPair& pair : pairs) {
        const QString name = pair.value(QStringLiteral("name")).trimmed();
        const QString value = pair.value(QStringLiteral("value")).trimmed();
        if (!name.isEmpty() && !value.isEmpty())
            map[json::toJsonString(name)] = json::str(value);
    }
    // None and an empty map differ further down: CustomersRepository::saveCustomer leaves
    // custom_fields out of the payload for none, but sends an empty map.
    if (map.empty() && !hadFields)
        return std::nullopt;
    return map;
}

QCoro::Task<void> CustomerFormSheet::save()
{
    const QString name = name_->text().trimmed();
    // Set on every attempt, so a message left by an earlier try goes away once a name is there.
    name_->setError(name.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt);
    if (name.isEmpty() || !provider_)
        co_return;
    // A local guarded pointer for the [=] closure to copy. Naming provider_ inside the closure
    // would capture `this` and tie the write to the sheet's lifetime.
    QPointer<CustomersProvider> provider = provider_;
    const std::optional<QString> id = customer_ ? std::optional<QString>(customer_->id) : std::nullopt;
    const std::optional<json::Object> fields =
        fieldsToSend(fields_->namedPairs(), customer_ && !customer_->customFields.empty());
    const QString phone = phone_->text().trimmed();
    const QString email = email_->text().trimmed();
    const QString document = document_->text().trimmed();
    const QString address = address_->text().trimmed();
    const QString city = city_->text().trimmed();
    const QString state = state_->text().trimmed();
    // The body reads `provider` again after its co_await, and that copy lives in the closure, so
    // the closure must outlive the task it returns.
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        if (!provider)
            co_return;
        const std::optional<CustomerModel> saved =
            co_await provider->saveCustomer(id, name, phone, email, document, address, city, state, fields);
        // The provider may have been destroyed during the wait, so it is checked again before
        // saveError() is read; without it the fixed text is used.
        if (!saved)
            throw ApiException(provider ? provider->saveError().value_or(QStringLiteral("Could not save the customer."))
                                        : QStringLiteral("Could not save the customer."));
    };
    co_await runSave(std::move(write));
}

// The builder holds a plain pointer to the provider, which must therefore still exist when the
// builder runs. The frame becomes the sheet's parent and so owns it.
QCoro::Task<void> CustomerFormSheet::present(QWidget* context, CustomersProvider& provider,
                                             std::optional<CustomerModel> customer)
{
    CustomersProvider* p = &provider;
    AdaptiveSheetBuilder builder = [p, customer](QWidget* frame) -> QWidget* {
        return new CustomerFormSheet(*p, customer, frame);
    };
    co_await showAdaptiveSheet(context, std::move(builder));
}
