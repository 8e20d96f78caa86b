/*
 * Prepares a QFileDialog for naming a file to save, with a cleaned suggestion filled in, and
 * leaves showing it and reading the answer to FileDialogChoice::run.
 */
#include "core/services/widgets/DesktopSaveFileDialog.h"

#include "core/services/widgets/FileDialogChoice.h"
#include "core/utils/SafeFileName.h"

#include <QApplication>
#include <QFileDialog>

QString DesktopSaveFileDialog::nameFilter(const std::optional<QString>& extension)
{
    return extension ? QStringLiteral("*.") + *extension : QString();
}

QCoro::Task<std::optional<QString>> DesktopSaveFileDialog::choosePath(QString title, QString suggestedName,
                                                                      std::optional<QString> extension)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile admits a name that does not exist yet, which ExistingFile would refuse.
    dialog->setFileMode(QFileDialog::AnyFile);
    // The filter only limits what the dialog lists; nothing here adds the extension to the name
    // the user types.
    if (extension)
        dialog->setNameFilter(nameFilter(extension));
    // Only a file name: a folder in the suggestion would move the dialog there.
    dialog->selectFile(SafeFileName::from(suggestedName, QStringLiteral("untitled")));
    co_return co_await FileDialogChoice::run(dialog);
}
