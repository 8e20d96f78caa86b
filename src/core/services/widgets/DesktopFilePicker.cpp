/*
 * Asks for a path through DesktopOpenFileDialog, then reads that file whole into a PickedFile; a
 * cancelled dialog, an oversized file and a failed open all end in no result.
 */
#include "core/services/widgets/DesktopFilePicker.h"

#include "core/services/widgets/DesktopOpenFileDialog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

QCoro::Task<std::optional<PickedFile>> DesktopFilePicker::pickFile(QString title, QStringList extensions)
{
    DesktopOpenFileDialog dialog;
    const std::optional<QString> path = co_await dialog.choosePath(std::move(title), std::move(extensions));
    if (!path || path->isEmpty())
        co_return std::nullopt;

    QFile file(*path);
    // The size is tested before opening, so an oversized file is never read. Exactly 20971520
    // bytes still passes; one more is refused.
    if (file.size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "DesktopFilePicker.pickFile error:" << (file.size() > maxBytes ? QStringLiteral("too large") : file.errorString());
        co_return std::nullopt;
    }
    PickedFile picked;
    picked.name = QFileInfo(*path).fileName();
    picked.bytes = file.readAll();
    co_return picked;
}
