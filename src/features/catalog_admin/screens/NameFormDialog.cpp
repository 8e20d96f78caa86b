/*
 * Runs a small modal form whose saving is supplied by the subclass as a callback. run() opens the
 * dialog and waits for it to finish, while submit() checks the name, awaits the callback and
 * either closes with Accepted or shows the error and lets the user try again. `saving_` keeps a
 * second submit from starting while one is under way.
 */
#include "features/catalog_admin/screens/NameFormDialog.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"

#include <QCoroSignal>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

NameFormDialog::NameFormDialog(const QString& title, const QString& objectName, const QString& secondLabel, Save save,
                               QWidget* parent)
    : QDialog(parent), onSave_(std::move(save))
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    auto* heading = new PlainLabel(title);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setProperty("role", QStringLiteral("heading"));
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    column->addWidget(heading);

    name_ = new FormField(QStringLiteral("Name"), objectName + QStringLiteral("Name"));
    column->addWidget(name_);
    if (!secondLabel.isEmpty()) {
        second_ = new FormField(secondLabel, objectName + QStringLiteral("Second"));
        column->addWidget(second_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(objectName + QStringLiteral("Cancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    save_ = new ProgressButton(QStringLiteral("Save"), nullptr, 18);
    save_->setObjectName(objectName + QStringLiteral("Save"));
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(submit(), "NameFormDialog.submit"); });
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    column->addSpacing(4);
    column->addLayout(buttons);
    // Deferred to the next turn of the event loop, after the caller has had the chance to open the
    // dialog. With the line edit as context, the call is dropped if that widget is destroyed
    // first.
    QTimer::singleShot(0, name_->lineEdit(), qOverload<>(&QWidget::setFocus));
}

void NameFormDialog::setTexts(const QString& name, const QString& second)
{
    name_->setText(name);
    if (second_)
        second_->setText(second);
}

QCoro::Task<void> NameFormDialog::submit()
{
    // Taken before the wait, since the dialog can be destroyed while the save runs.
    QPointer<NameFormDialog> self(this);
    if (saving_)
        co_return;
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        name_->setError(QStringLiteral("Required"));
        co_return;
    }
    const QString second = second_ ? second_->text().trimmed() : QString();
    saving_ = true;
    name_->setError(std::nullopt);
    save_->setBusy(true);
    // The handlers only record the error here: the dialog may be gone by then, so no widget is
    // touched until `self` is checked.
    std::optional<QString> error;
    try {
        // `onSave_` is destroyed with the dialog, so a callback must not read its captures after
        // suspending. Returning another coroutine's task, as the brand form does, meets this.
        co_await onSave_(name, second);
    } catch (const ApiException& e) {
        error = e.message;
    } catch (const std::exception& e) {
        qDebug() << "NameFormDialog save error:" << e.what();
        error = QStringLiteral("The change could not be saved on this device.");
    }
    // Closed while saving: the save finished, and nothing is closed twice.
    if (!self || !isVisible())
        co_return;
    // On success `saving_` stays true, so the closing dialog cannot submit again.
    if (!error) {
        done(QDialog::Accepted);
        co_return;
    }
    saving_ = false;
    save_->setBusy(false);
    name_->setError(error);
}

QCoro::Task<bool> NameFormDialog::run(QWidget* context, NameFormDialog* dialog)
{
    QPointer<NameFormDialog> guard(dialog);
    // Passing the current flags keeps the dialog a window of its own; setParent with the parent
    // alone would clear them and embed it.
    dialog->setParent(context ? context->window() : nullptr, dialog->windowFlags());
    dialog->open();
    // open() does not block, so the result arrives through the finished signal. Cancel ends with
    // Rejected, and so gives false.
    const std::optional<int> result = co_await qCoro(static_cast<QDialog*>(dialog), &QDialog::finished);
    // The parent window may have deleted the dialog already. Otherwise deletion is deferred,
    // because finished is emitted from inside the dialog's own code.
    if (guard)
        guard->deleteLater();
    co_return result && *result == QDialog::Accepted;
}
