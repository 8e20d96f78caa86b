/*
 * Builds the supplier form, fills it from the supplier being edited and sends its values to the
 * repository. Only the name is required. Saving copies every input into locals first and passes
 * runSave a callback that works from those copies, so the write does not read the widgets.
 */
#include "features/catalog_admin/screens/SupplierFormSheet.h"

#include "core/utils/Detached.h"
#include "core/widgets/FormField.h"
#include "core/widgets/ProgressButton.h"
#include "features/catalog_admin/SuppliersRepository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// `supplier` is read for the titles before it is moved into `supplier_`; the body must use the
// member, as the parameter has been moved from.
SupplierFormSheet::SupplierFormSheet(SuppliersRepository& repository, std::optional<SupplierModel> supplier,
                                     QWidget* parent)
    : RecordFormSheet(supplier ? QStringLiteral("Edit supplier") : QStringLiteral("New supplier"),
                      supplier ? QStringLiteral("Save changes") : QStringLiteral("Create supplier"),
                      QStringLiteral("supplierForm"), parent),
      repository_(repository), supplier_(std::move(supplier))
{
    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("supplierName"));
    legalName_ = new FormField(QStringLiteral("Legal name (optional)"), QStringLiteral("supplierLegalName"));
    taxId_ = new FormField(QStringLiteral("Tax ID (optional)"), QStringLiteral("supplierTaxId"));
    email_ = new FormField(QStringLiteral("Email"), QStringLiteral("supplierEmail"));
    // Hints only suggest a keyboard layout to input methods. They check nothing, so any text can
    // still be saved.
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    phone_ = new FormField(QStringLiteral("Phone"), QStringLiteral("supplierPhone"));
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    city_ = new FormField(QStringLiteral("City"), QStringLiteral("supplierCity"));
    state_ = new FormField(QStringLiteral("State"), QStringLiteral("supplierState"));
    inputs()->addWidget(name_);
    inputs()->addWidget(legalName_);
    inputs()->addWidget(taxId_);
    // Puts two fields side by side; the equal stretch of 1 gives each half of the width left after
    // the 12-pixel gap.
    auto pairRow = [this](FormField* left, FormField* right) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(left, 1);
        row->addWidget(right, 1);
        inputs()->addLayout(row);
    };
    pairRow(email_, phone_);
    pairRow(city_, state_);
    active_ = new QCheckBox(QStringLiteral("Active"));
    active_->setObjectName(QStringLiteral("supplierActive"));
    inputs()->addWidget(active_);

    if (supplier_) {
        name_->setText(supplier_->name);
        legalName_->setText(supplier_->legalName);
        taxId_->setText(supplier_->taxId);
        email_->setText(supplier_->email);
        phone_->setText(supplier_->phone);
        city_->setText(supplier_->city);
        state_->setText(supplier_->state);
    }
    // Outside the block above because a new supplier needs a value too: it starts active.
    active_->setChecked(supplier_ ? supplier_->active : true);
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "SupplierFormSheet.save"); });
}

QCoro::Task<void> SupplierFormSheet::save()
{
    const QString name = name_->text().trimmed();
    // A name of spaces alone is empty after trimming and stops here, before anything is written.
    if (name.isEmpty()) {
        name_->setError(QStringLiteral("Required"));
        co_return;
    }
    name_->setError(std::nullopt);
    // The callback must use this local: naming `repository_` inside it would capture `this` and
    // tie the write to the sheet's lifetime.
    SuppliersRepository* repository = &repository_;
    // Without an id the repository creates a supplier under a new UUID.
    const std::optional<QString> id = supplier_ ? std::optional<QString>(supplier_->id) : std::nullopt;
    // Optional inputs are trimmed but not checked. One cleared during an edit goes on as an empty
    // text, which the repository still sends, so the old value does not linger on the server.
    const QString legalName = legalName_->text().trimmed();
    const QString taxId = taxId_->text().trimmed();
    const QString email = email_->text().trimmed();
    const QString phone = phone_->text().trimmed();
    const QString city = city_->text().trimmed();
    const QString state = state_->text().trimmed();
    const bool active = active_->isChecked();
    // Copies just the locals it names. The seven texts after the id are all strings, so their
    // order must follow saveSupplier's parameters; the compiler would not notice a swap.
    std::function<QCoro::Task<void>()> write = [=]() {
        return repository->saveSupplier(id, name, legalName, taxId, email, phone, city, state, active);
    };
    co_await runSave(std::move(write));
}
