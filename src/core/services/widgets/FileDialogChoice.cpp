/*
 * Shows a prepared file dialog, suspends until it finishes, and turns its outcome into an optional
 * path.
 */
#include "core/services/widgets/FileDialogChoice.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

QCoro::Task<std::optional<QString>> FileDialogChoice::run(QFileDialog* dialog)
{
    // The dialog can be destroyed during the wait, for instance together with its parent window;
    // the guard then reads null and the answer is none.
    QPointer<QFileDialog> guard(dialog);
    guard->open();
    const std::optional<int> result = co_await qCoro(guard.data(), &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    std::optional<QString> path;
    if (result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        path = guard->selectedFiles().constFirst();
    // Deleted later rather than at once, because this code may be resumed from inside the dialog's
    // own finished signal.
    guard->deleteLater();
    co_return path;
}
