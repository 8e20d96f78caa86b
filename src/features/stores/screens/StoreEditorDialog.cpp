/*
 * Shows a form for one branch and sends the changes through the store holder. The static edit
 * opens the dialog, waits for its finished signal and reads the outcome. Inside, save checks the
 * name and starts send, which locks the form, awaits the update and then either shows the failure
 * or closes with true. The saving_ flag links these steps: it blocks a second save and a close
 * through the buttons, so it has to be cleared before send can close the dialog.
 */
#include "features/stores/screens/StoreEditorDialog.h"

#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "core/widgets/inputs/PhoneNumberField.h"
#include "core/widgets/modals/CreateStoreModal.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kClose = 0xe5cd;
} // namespace

// phone_ is read from store_ and not from the parameter, which has been moved from by then. This
// relies on store_ being declared before phone_ in the class.
StoreEditorDialog::StoreEditorDialog(StoreProvider& stores, StoreBranch store, QWidget* parent)
    : QDialog(parent), stores_(&stores), store_(std::move(store)), phone_(store_.phone)
{
    setObjectName(QStringLiteral("storeEditorDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Edit Branch Details"));
    setMaximumWidth(maxWidth);
    setMinimumWidth(360);
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("Edit Branch Details"), this);
    title->setProperty("role", QStringLiteral("heading"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("storeEditorClose"));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setIcon(MaterialIcon::themed(kClose, ThemeInk::secondaryText, 20));
    closeButton_->setIconSize(QSize(20, 20));
    connect(closeButton_, &QToolButton::clicked, this, [this] { closeWith(false); });
    titleRow->addWidget(closeButton_, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    name_ = new FormTextField(QStringLiteral("storeEditorName"), QStringLiteral("Store name"), {}, this);
    name_->setRequiredMark(snackColors::failure());
    name_->setHint(QStringLiteral("Branch name"));
    name_->setText(store_.name);
    column->addWidget(name_);

    code_ = new FormTextField(QStringLiteral("storeEditorCode"), QStringLiteral("Branch code"), {}, this);
    code_->setHint(QStringLiteral("ABC-01"));
    code_->setText(store_.code);
    column->addWidget(code_);

    PhoneNumberField::Options phone;
    phone.label = QStringLiteral("Contact phone");
    phone.initialValue = store_.phone;
    phone.defaultDialCode = stores.defaultDialCode().value_or(QString());
    phone.borderRadius = 10;
    // The callback keeps phone_ up to date with the full number. If the field is never edited,
    // phone_ still holds the store's original number, and that is what send passes on.
    phone.onChanged = [this](const QString& full, const QString&, const QString&) { phone_ = full; };
    phoneField_ = new PhoneNumberField(phone, this);
    phoneField_->setObjectName(QStringLiteral("storeEditorPhone"));
    column->addWidget(phoneField_);

    column->addWidget(FormTextField::caption(QStringLiteral("Address"), this));
    address_ = new QPlainTextEdit(store_.address, this);
    address_->setObjectName(QStringLiteral("storeEditorAddress"));
    address_->setPlaceholderText(QStringLiteral("Branch physical address"));
    // Tab moves on to the next field instead of inserting a tab character into the address.
    address_->setTabChangesFocus(true);
    // Room for two lines of text plus 22 pixels for the frame and margins: a line spacing of 17
    // gives 2 * 17 + 22 = 56.
    address_->setFixedHeight(address_->fontMetrics().lineSpacing() * 2 + 22);
    column->addWidget(address_);

    taxId_ = new FormTextField(QStringLiteral("storeEditorTaxId"), QStringLiteral("Tax number (GSTIN / VAT)"), {},
                               this);
    taxId_->setHint(QStringLiteral("Store fiscal ID"));
    taxId_->setText(store_.taxId);
    column->addWidget(taxId_);

    // For the primary store the check box is not created and active_ stays null, so save and
    // setSaving test the pointer before using it.
    if (!store_.isPrimary) {
        active_ = new QCheckBox(QStringLiteral("Branch active"), this);
        active_->setObjectName(QStringLiteral("storeEditorActive"));
        active_->setChecked(store_.isActive);
        column->addWidget(active_);
        auto* note = new PlainLabel(QStringLiteral("Close cash registers before deactivating a branch."), this);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
        column->addWidget(note);
    }

    error_ = new PlainLabel(this);
    error_->setObjectName(QStringLiteral("storeEditorError"));
    error_->setWordWrap(true);
    const QColor red = snackColors::failure();
    // Each arg call replaces the lowest remaining marker wherever it occurs, so the three colour
    // channels given once fill both the background and the border.
    error_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,0.10); border: 1px solid "
                                         "rgba(%2,%3,%4,0.35); border-radius: 8px; padding: 8px 10px; }")
                              .arg(red.name())
                              .arg(red.red())
                              .arg(red.green())
                              .arg(red.blue()));
    error_->hide();
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("storeEditorCancel"));
    cancel_->setProperty("variant", QStringLiteral("text"));
    connect(cancel_, &QPushButton::clicked, this, [this] { closeWith(false); });
    saveButton_ = new ProgressButton(QStringLiteral("Save branch"), this);
    saveButton_->setObjectName(QStringLiteral("storeEditorSave"));
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &StoreEditorDialog::save);
    buttons->addWidget(cancel_);
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);
}

StoreEditorDialog::~StoreEditorDialog() = default;

QCoro::Task<bool> StoreEditorDialog::edit(QWidget* context, StoreProvider& stores, std::optional<StoreBranch> store)
{
    QWidget* window = context ? context->window() : nullptr;
    // The dialog is a child of the window and can be deleted with it during the wait, so the
    // pointer is checked again before the outcome is read.
    QPointer<QDialog> dialog;
    if (store)
        dialog = new StoreEditorDialog(stores, *store, window);
    else
        dialog = new CreateStoreModal(stores, window);
    // open() returns at once, and the coroutine then waits for finished without a nested event
    // loop.
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return false;
    // QDialog has no outcome(), so the concrete type is recovered first. A dialog closed without
    // an outcome, for example with Escape in the editor, counts as not saved.
    bool saved = false;
    if (auto* editor = qobject_cast<StoreEditorDialog*>(dialog.data()))
        saved = editor->outcome().value_or(false);
    else if (auto* create = qobject_cast<CreateStoreModal*>(dialog.data()))
        saved = create->outcome().value_or(false);
    // Releases the dialog once its outcome has been read. Deletion waits for the event loop, so
    // dialog code that is still on the call stack can finish.
    dialog->deleteLater();
    co_return saved;
}

void StoreEditorDialog::save()
{
    if (saving_)
        return;
    // A name of spaces only trims to an empty string and is refused here, before anything is sent.
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        setError(CreateStoreModal::nameRequiredMessage);
        return;
    }
    setError(std::nullopt);
    // The primary store keeps the flag it had.
    const bool active = active_ ? active_->isChecked() : store_.isActive;
    startDetached(send(name, code_->text().trimmed(), address_->toPlainText().trimmed(), taxId_->text().trimmed(),
                       active),
                  "StoreEditorDialog.save");
}

QCoro::Task<void> StoreEditorDialog::send(QString name, QString code, QString address, QString taxId, bool active)
{
    // The dialog may be destroyed while the update is awaited, so self is tested before any member
    // is touched again. A QCoro task runs at once up to its first suspension, so saving_ is
    // already set when save() returns and a second click is ignored.
    QPointer<StoreEditorDialog> self(this);
    setSaving(true);
    std::optional<QString> failure;
    try {
        // A store holder that no longer exists is reported by throwing, so it takes the same way
        // to the error label as a failed update.
        if (!stores_)
            throw std::runtime_error("The store list is not available.");
        co_await stores_->update(store_, name, code, phone_, address, taxId, active);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // This has to come before closeWith, which does nothing while saving_ is set; in the other
    // order a successful save would leave the dialog open.
    setSaving(false);
    if (failure)
        setError(failure);
    else
        closeWith(true);
}

void StoreEditorDialog::setSaving(bool saving)
{
    saving_ = saving;
    // The list type is spelled out because the pointers have different types and no common one
    // could be deduced. The save button is not in the list: it gets the busy state instead, and
    // save() checks saving_ itself.
    for (QWidget* w : std::initializer_list<QWidget*>{closeButton_, name_, code_, phoneField_, address_, taxId_,
                                                      cancel_}) {
        w->setEnabled(!saving);
    }
    if (active_)
        active_->setEnabled(!saving);
    saveButton_->setBusy(saving);
}

// An empty optional clears the text and hides the label, which is how save() removes the message
// of an earlier attempt.
void StoreEditorDialog::setError(const std::optional<QString>& error)
{
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

void StoreEditorDialog::closeWith(bool saved)
{
    if (saving_)
        return;
    // Set before done(), because done() emits finished, and edit() reads the outcome once that
    // signal has arrived.
    outcome_ = saved;
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}
