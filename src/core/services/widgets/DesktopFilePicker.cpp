#include "core/services/widgets/DesktopFilePicker.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

QString DesktopFilePicker::nameFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& e : extensions)
        patterns << QStringLiteral("*.") + e;
    return QStringLiteral("Files (%1)").arg(patterns.join(u' '));
}

QCoro::Task<std::optional<PickedFile>> DesktopFilePicker::pickFile(QString title, QStringList extensions)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!extensions.isEmpty())
        dialog->setNameFilter(nameFilter(extensions));
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    QString path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    if (path.isEmpty())
        co_return std::nullopt;

    QFile file(path);
    if (file.size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "DesktopFilePicker.pickFile error:" << (file.size() > maxBytes ? QStringLiteral("too large") : file.errorString());
        co_return std::nullopt;
    }
    PickedFile picked;
    picked.name = QFileInfo(path).fileName();
    picked.bytes = file.readAll();
    co_return picked;
}
