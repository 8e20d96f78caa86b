#include "core/utils/Detached.h"

#include <QDebug>
#include <exception>

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, const char* what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qDebug().noquote() << what << "error:" << e.what();
    } catch (...) {
        qDebug().noquote() << what << "error: unknown exception";
    }
}

} // namespace

void startDetached(QCoro::Task<void>&& task, const char* what)
{
    // The guard coroutine runs to its end on its own; dropping its handle here is safe.
    guarded(std::move(task), what);
}
