/*
 * Runs the life of an address form: a spinner while the first value loads, then editing, checking
 * and storing. A subclass calls start(), whose coroutine fills the field and switches from spinner
 * to form. save() checks the text and hands a tidied copy to store(), which locks the controls,
 * awaits the write and calls leave() on success. Both coroutines hold a guarded pointer, because
 * the page may be closed while they wait. saving_ and the visible stack page decide whether save()
 * may act.
 */
#include "features/settings/widgets/ServerAddressPage.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/settings/ServerAddressEntry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr char16_t kServerIcon = 0xe875;
} // namespace

ServerAddressPage::ServerAddressPage(AppPreferences& preferences, QWidget* parent)
    : QWidget(parent), preferences_(preferences)
{
    DesktopInputRules::setFormPage(this);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(QStringLiteral("Server address"), this));

    stack_ = new QStackedWidget(this);
    spinner_ = new LoadingIndicator(stack_);
    spinner_->setObjectName(QStringLiteral("serverAddressLoading"));
    // The first page added becomes the current one, so the spinner shows from the start. It has
    // index 0 and the form index 1, the number runLoad() switches to; keep this order.
    stack_->addWidget(spinner_);

    auto* formPage = new QWidget(stack_);
    auto* centre = new QHBoxLayout(formPage);
    centre->setContentsMargins(24, 24, 24, 24);
    auto* form = new QWidget(formPage);
    form->setMaximumWidth(560);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* help = new PlainLabel(QStringLiteral("Enter the web address of your Merka Sales CRM & Inventory platform."), form);
    help->setWordWrap(true);
    column->addWidget(help);

    field_ = new FormTextField(QStringLiteral("serverAddressField"), QStringLiteral("Server URL"),
                               &ServerAddressEntry::fieldError, form);
    field_->setHint(AppPreferences::platformServerAddress());
    field_->setLeadingIcon(kServerIcon);
    field_->input()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText |
                                         Qt::ImhNoAutoUppercase);
    connect(field_->input(), &QLineEdit::returnPressed, this, &ServerAddressPage::save);
    // QLineEdit emits textChanged also when code sets its text, not just for typing, so a loaded
    // or reset address is judged for the warning too.
    connect(field_->input(), &QLineEdit::textChanged, this, &ServerAddressPage::updateWarning);
    column->addWidget(field_);

    warning_ = new PlainLabel(QStringLiteral("This address is not encrypted (http): your password and your shop's "
                                         "data would travel readable by anyone on the network. Use https "
                                         "unless the server is on this computer or your own network."),
                          form);
    warning_->setObjectName(QStringLiteral("serverAddressHttpWarning"));
    warning_->setWordWrap(true);
    warning_->hide();
    column->addWidget(warning_);

    saveButton_ = new ProgressButton(QStringLiteral("Save"), form);
    saveButton_->setObjectName(QStringLiteral("saveServerButton"));
    connect(saveButton_, &QPushButton::clicked, this, &ServerAddressPage::save);
    column->addWidget(saveButton_);

    resetButton_ = new QPushButton(QStringLiteral("Reset to default"), form);
    resetButton_->setObjectName(QStringLiteral("resetServerButton"));
    resetButton_->setProperty("variant", QStringLiteral("text"));
    // Only fills the field; the default address is not stored until the user saves.
    connect(resetButton_, &QPushButton::clicked, this,
            [this] { field_->setText(AppPreferences::platformServerAddress()); });
    column->addWidget(resetButton_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The form takes nearly the whole width until it reaches its 560 px limit, then the two
    // stretches share the rest. In a page 1000 px wide, 952 px remain inside the margins, which
    // leaves 196 px on each side.
    centre->addStretch(1);
    centre->addWidget(form, 100);
    centre->addStretch(1);
    stack_->addWidget(formPage);
    layout->addWidget(stack_, 1);
}

ServerAddressPage::~ServerAddressPage() = default;

// Derived from the visible page instead of a flag of its own, so the two cannot disagree.
bool ServerAddressPage::isLoading() const { return stack_->currentWidget() == spinner_; }

// Not called in this class's constructor: loadInitial() is pure virtual and can be dispatched to
// the subclass only once construction has reached that subclass.
void ServerAddressPage::start() { startDetached(runLoad(), "ServerAddressPage.load"); }

QCoro::Task<void> ServerAddressPage::runLoad()
{
    QPointer<ServerAddressPage> self(this);
    const QString initial = co_await loadInitial();
    if (!self)
        co_return;
    // The text is set before the form appears and before the signal, so a listener to
    // addressLoaded() finds the value in place and isLoading() already false.
    field_->setText(initial);
    stack_->setCurrentIndex(1);
    Q_EMIT addressLoaded();
}

void ServerAddressPage::save()
{
    // The order matters: validate() runs only when the page is neither saving nor loading. The
    // Enter key and the button both arrive here, so this check covers them both.
    if (saving_ || isLoading() || !field_->validate())
        return;
    // The acceptance check sees the tidied address, and that same text is stored, not the raw
    // input.
    const QString address = ServerAddressEntry::tidy(field_->text());
    if (!ServerAddressEntry::isAcceptable(address)) {
        showSnackBar(this, ServerAddressEntry::invalidAddressMessage, snackColors::failure());
        return;
    }
    startDetached(store(address), "ServerAddressPage.save");
}

// The address is taken by value so that the coroutine owns a copy; the local variable in save() is
// gone once the coroutine first suspends.
QCoro::Task<void> ServerAddressPage::store(QString address)
{
    QPointer<ServerAddressPage> self(this);
    setSaving(true);
    // Carries the outcome out of the try block. After a SaveError the page stays open with the
    // typed text, ready for another attempt.
    bool stored = false;
    try {
        co_await ServerAddressEntry::save(preferences_, address);
        stored = true;
    } catch (const ServerAddressEntry::SaveError& e) {
        if (self)
            showSnackBar(this, QString::fromUtf8(e.what()), snackColors::failure());
    }
    if (!self)
        co_return;
    // The controls are released first and leave() comes last, because a subclass may close the
    // page there; nothing of the page is touched after it.
    setSaving(false);
    if (stored)
        leave();
}

void ServerAddressPage::setSaving(bool saving)
{
    saving_ = saving;
    saveButton_->setBusy(saving);
    resetButton_->setEnabled(!saving);
    // Read-only and not disabled, so the address stays selectable. With the reset button disabled
    // as well, the shown text cannot be changed by the user during the write.
    field_->input()->setReadOnly(saving);
}

void ServerAddressPage::updateWarning()
{
    const bool plain = ServerAddressEntry::isPlainHttp(field_->text());
    // The colour is read again at each text change, so the warning picks up a theme switched in
    // the meantime.
    warning_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().statusPalette().warningAccent.name()));
    warning_->setVisible(plain);
}
