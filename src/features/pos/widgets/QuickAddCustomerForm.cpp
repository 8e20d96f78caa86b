/*
 * Shows a small form for a new customer and turns its three fields into a saved record. submit()
 * trims and checks the input, then starts runSubmit() as a detached coroutine, which awaits the
 * repository. A saved customer goes to the callback given at construction; an exception becomes
 * the red text above the button. The busy flag of the button doubles as the lock between the two
 * methods: submit() turns back while it is set, and runSubmit() sets it and clears it again after
 * a failure. The repository is held by reference, so it has to outlive the form.
 */
#include "features/pos/widgets/QuickAddCustomerForm.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "features/customers/CustomersRepository.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

QuickAddCustomerForm::QuickAddCustomerForm(CustomersRepository& repository,
                                           std::function<void(const CustomerModel&)> onCreated, QWidget* parent)
    : QWidget(parent), repository_(repository), onCreated_(std::move(onCreated))
{
    setObjectName(QStringLiteral("quickAddCustomerForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(0);
    auto* heading = new PlainLabel(QStringLiteral("New customer"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    column->addWidget(heading);
    column->addSpacing(12);
    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("quickAddName"), this);
    column->addWidget(name_);
    column->addSpacing(10);
    phone_ = new FormField(QStringLiteral("Phone number"), QStringLiteral("quickAddPhone"), this);
    phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(phone_);
    column->addSpacing(10);
    email_ = new FormField(QStringLiteral("Email"), QStringLiteral("quickAddEmail"), this);
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email_);
    error_ = new PlainLabel(this);
    error_->setObjectName(QStringLiteral("quickAddError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 12px; padding-top: 8px;"));
    error_->hide();
    column->addWidget(error_);
    column->addSpacing(14);
    submit_ = new ProgressButton(escapeMnemonic(QStringLiteral("Create & select customer")), this);
    // Enter in any field creates the customer.
    submit_->setDefault(true);
    submit_->setObjectName(QStringLiteral("quickAddSubmit"));
    submit_->setMinimumHeight(44);
    column->addWidget(submit_);
    column->addStretch();
    connect(submit_, &QPushButton::clicked, this, &QuickAddCustomerForm::submit);
    // Focus is set on the next turn of the event loop, when the caller has had time to place and
    // show the form. The line edit is the timer's context object, so the call is dropped if the
    // field is destroyed first.
    QTimer::singleShot(0, name_->lineEdit(), [edit = name_->lineEdit()] { edit->setFocus(); });
}

// Asks isHidden(), not isVisible(): the latter is also false while a parent is not shown, which
// would lose a text that is set.
QString QuickAddCustomerForm::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

void QuickAddCustomerForm::submit()
{
    if (submit_->isBusy())
        return;
    // Trimming comes before the check, so a name of blanks only counts as missing.
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        name_->setError(QStringLiteral("Required"));
        return;
    }
    name_->setError(std::nullopt);
    startDetached(runSubmit(name, phone_->text().trimmed(), email_->text().trimmed()), "QuickAddCustomerForm.submit");
}

// The strings are taken by value: they live in the coroutine frame and stay valid across the
// await, whatever happens to the fields.
QCoro::Task<void> QuickAddCustomerForm::runSubmit(QString name, QString phone, QString email)
{
    QPointer<QuickAddCustomerForm> self(this);
    submit_->setBusy(true);
    error_->hide();
    std::optional<CustomerModel> saved;
    std::optional<QString> failure;
    try {
        const std::optional<QString> none;
        const std::optional<json::Object> noFields;
        saved = co_await repository_.saveCustomer(name, phone, email, none, none, none, none, noFields, none);
    } catch (const std::exception& e) {
        // Not a refusal of the server (a local store that cannot be written): said the same way, so the
        // form never stays busy.
        failure = ::errorText(e);
    }
    // The form may have been closed during the await. No member may be read or written between the
    // await and this check.
    if (!self)
        co_return;
    // The button is left busy after a success, so submit() refuses to save the same entry a second
    // time.
    if (saved) {
        if (onCreated_)
            onCreated_(*saved);
        co_return;
    }
    submit_->setBusy(false);
    error_->setText(failure.value_or(QString()));
    error_->setVisible(!error_->text().isEmpty());
}
