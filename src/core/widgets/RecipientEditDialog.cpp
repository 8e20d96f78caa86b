/*
 * Builds a modal form with a single text field and wraps it in a coroutine that returns what was
 * typed. The kind changes only the captions, the placeholder and the input hints. ask() opens the
 * dialog, suspends until finished() and returns the text on Confirm or nullopt otherwise; the text
 * is not validated here, so that is left to the caller.
 */
#include "core/widgets/RecipientEditDialog.h"

#include "core/widgets/PlainLabel.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

RecipientEditDialog::RecipientEditDialog(Kind kind, const QString& current, QWidget* parent) : QDialog(parent)
{
    const bool phone = kind == Kind::phone;
    setObjectName(QStringLiteral("recipientEditDialog"));
    setWindowTitle(phone ? QStringLiteral("Edit Recipient Phone") : QStringLiteral("Edit Recipient Email"));
    setModal(true);
    setMinimumWidth(360);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(10);
    auto* title = new PlainLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("recipientDialogTitle"));
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    v->addWidget(title);

    auto* label = new PlainLabel(phone ? QStringLiteral("Phone Number with Country Code") : QStringLiteral("Email Address"),
                             this);
    v->addWidget(label);
    field_ = new QLineEdit(current, this);
    field_->setObjectName(QStringLiteral("recipientField"));
    field_->setPlaceholderText(phone ? QStringLiteral("+1 555 010 1234") : QStringLiteral("customer@example.com"));
    // Hints guide an input method such as an on-screen keyboard; they set no validator, so other
    // text can still be confirmed.
    field_->setInputMethodHints(phone ? Qt::ImhDialableCharactersOnly : Qt::ImhEmailCharactersOnly);
    label->setBuddy(field_);
    v->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("recipientCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(QStringLiteral("Confirm"), this);
    confirm->setObjectName(QStringLiteral("recipientConfirm"));
    confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    field_->setFocus();
}

QCoro::Task<std::optional<QString>> RecipientEditDialog::ask(QWidget* parent, Kind kind, QString current)
{
    // Deleted only once its text is read: the await resumes after the dialog has finished, and a dialog
    // deleted on close could be gone by then.
    QPointer<RecipientEditDialog> dialog = new RecipientEditDialog(kind, current, parent);
    // open() returns at once, unlike exec(), so the wait happens in the coroutine and not in a
    // nested event loop.
    dialog->open();
    dialog->field()->setFocus();
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    // If the parent is destroyed during the wait, the dialog goes with it and the QPointer is
    // null, which counts as cancelled.
    if (!dialog)
        co_return std::nullopt;
    // Deletion waits for the event loop, so the field can still be read below.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    // A field holding only blanks gives an empty string, not nullopt.
    co_return dialog->field()->text().trimmed();
}
