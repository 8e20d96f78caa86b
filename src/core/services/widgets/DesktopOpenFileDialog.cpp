/*
 * Prepares a QFileDialog for choosing one existing file and leaves showing it, waiting and
 * deleting it to FileDialogChoice::run.
 */
#include "core/services/widgets/DesktopOpenFileDialog.h"

#include "core/services/widgets/FileDialogChoice.h"

#include <QApplication>
#include <QFileDialog>

QString DesktopOpenFileDialog::nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    // Each extension arrives without its dot, so "pdf" becomes "*.pdf".
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Files (%1)").arg(patterns.join(u' '));
}

QCoro::Task<std::optional<QString>> DesktopOpenFileDialog::choosePath(QString title, QStringList extensions)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // With no extensions the dialog keeps its default filter, which offers every file.
    if (!extensions.isEmpty())
        dialog->setNameFilter(nameFilter(extensions));
    // Hands the dialog over; it must not be used here afterwards, as run schedules its deletion.
    co_return co_await FileDialogChoice::run(dialog);
}
