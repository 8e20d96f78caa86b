#include "core/services/widgets/DesktopSaveFileDialog.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

QString DesktopSaveFileDialog::nameFilter(const std::optional<QString>& extension)
{
    return extension ? QStringLiteral("*.") + *extension : QString();
}

QCoro::Task<std::optional<QString>> DesktopSaveFileDialog::choosePath(QString title, QString suggestedName,
                                                                      std::optional<QString> extension)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (extension)
        dialog->setNameFilter(nameFilter(extension));
    dialog->selectFile(suggestedName);
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    std::optional<QString> path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    co_return path;
}
