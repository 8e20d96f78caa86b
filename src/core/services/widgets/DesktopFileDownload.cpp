/*
 * Supplies a desktop save dialog to the downloadFileImpl overload that takes one, and passes its
 * answer on.
 */
#include "core/services/widgets/DesktopFileDownload.h"

#include "core/services/FileDownload.h"
#include "core/services/widgets/DesktopSaveFileDialog.h"

QCoro::Task<bool> downloadFileImpl(QByteArray bytes, QString suggestedName)
{
    // Lives in the coroutine's frame, so it outlasts the awaited call that uses it.
    DesktopSaveFileDialog dialog;
    co_return co_await downloadFileImpl(std::move(bytes), std::move(suggestedName), dialog);
}
