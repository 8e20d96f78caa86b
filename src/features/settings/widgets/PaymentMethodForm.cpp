/*
 * Fills two fields from an existing payment method or leaves them empty for a new one, and saves
 * both cases through the same repository call. The optional id decides which case it is. Closing
 * the sheet reports the outcome to its host: true after a successful save, false on cancel.
 */
#include "features/settings/widgets/PaymentMethodForm.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/settings/widgets/SettingsPageParts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QLabel>

PaymentMethodForm::PaymentMethodForm(const SettingsRepository& repository,
                                     const std::optional<PaymentMethodModel>& method, QWidget* parent)
    : QWidget(parent), repository_(repository)
{
    setObjectName(QStringLiteral("paymentMethodForm"));
    // id_ stays empty for a new method; save passes it on as it is, so it is what tells an edit
    // from a creation.
    if (method)
        id_ = method->id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(SettingsPageParts::title(
        method ? QStringLiteral("Edit payment method") : QStringLiteral("New payment method"), this));
    name_ = new FormTextField(QStringLiteral("paymentMethodName"), QStringLiteral("Name"), {}, this);
    name_->setText(method ? method->name : QString());
    column->addWidget(name_);
    description_ = new FormTextField(QStringLiteral("paymentMethodDescription"),
                                     QStringLiteral("Description (optional)"), {}, this);
    description_->setText(method ? method->description : QString());
    column->addWidget(description_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("paymentMethodCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, false); });
    buttons->addWidget(cancel);
    saveButton_ = new ProgressButton(QStringLiteral("Save"), this, 18);
    saveButton_->setObjectName(QStringLiteral("paymentMethodSave"));
    // Enter in either field saves.
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, [this] { startDetached(save(), "PaymentMethodForm.save"); });
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);
    // The zero timer delays the focus until the event loop runs again, after this constructor has
    // returned. The input is the timer's context object, so nothing is called if it has been
    // destroyed by then.
    QTimer::singleShot(0, name_->input(), qOverload<>(&QWidget::setFocus));
}

// A name made of blanks counts as empty and ends the call without a message. The same test stops a
// second save while one is running.
QCoro::Task<void> PaymentMethodForm::save()
{
    const QString name = name_->text().trimmed();
    if (saving_ || name.isEmpty())
        co_return;
    saving_ = true;
    saveButton_->setBusy(true);
    // Closing the dialog during the request destroys neither these locals nor the coroutine, so
    // the pointer tells afterwards whether the form is still there.
    QPointer<PaymentMethodForm> self(this);
    SettingsRepository& repository = repository_;
    const QString description = description_->text().trimmed();
    const std::optional<QString> id = id_;
    try {
        co_await repository.savePaymentMethod(id, name, description);
        if (self)
            AdaptiveSheetHost::close(this, true);
        // Leaves without releasing the button, because the form is closing; the lines at the end
        // serve the failures, after which the user can try again.
        co_return;
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message);
    } catch (const std::exception& e) {
        qDebug() << "PaymentMethodForm.save error:" << e.what();
    }
    if (!self)
        co_return;
    saving_ = false;
    saveButton_->setBusy(false);
}
