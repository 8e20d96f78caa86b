/*
 * Builds a modal dialog, opens it without blocking and suspends until its finished signal arrives.
 * The buttons end it with their own result codes, 1 for "Cancel" and 2 for "Delete", which keeps a
 * refusal apart from a plain close, and the end of the coroutine maps the code to false, true or
 * none.
 */
#include "core/widgets/DeleteConfirmation.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<bool>> confirmDeletion(QWidget* context, QString name, QString message)
{
    QWidget* window = context ? context->window() : nullptr;
    // The dialog is a child of the window and goes with it, possibly during the wait; the QPointer
    // then turns null instead of dangling.
    QPointer<QDialog> dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));
    dialog->setWindowTitle(QStringLiteral("Delete ") + name + u'?');
    dialog->setModal(true);
    dialog->setMinimumWidth(360);
    dialog->setMaximumWidth(480);

    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    auto* title = new PlainLabel(QStringLiteral("Delete ") + name + u'?', dialog);
    title->setObjectName(QStringLiteral("deleteConfirmationTitle"));
    title->setProperty("role", QStringLiteral("heading"));
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    auto* text = new PlainLabel(message, dialog);
    text->setObjectName(QStringLiteral("deleteConfirmationText"));
    text->setWordWrap(true);
    column->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("deleteConfirmationCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(QStringLiteral("Delete"), dialog);
    confirm->setObjectName(QStringLiteral("deleteConfirmationDelete"));
    confirm->setProperty("variant", QStringLiteral("text"));
    // The colour is read once, so a theme change while the dialog is open does not reach this
    // button.
    confirm->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().colorScheme().error.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    // 0: closed without a button.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(1); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(2); });
    dialog->open();
    // open() returns at once, so the answer has to be awaited here.
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    // Closing only hides the dialog, as it has no delete-on-close attribute, so it is removed here
    // if it still exists.
    if (dialog)
        dialog->deleteLater();
    // Escape rejects the dialog with code 0, so it joins the empty result as none; 1 then gives
    // false and 2 gives true.
    if (!result || *result == 0)
        co_return std::nullopt;
    co_return *result == 2;
}
