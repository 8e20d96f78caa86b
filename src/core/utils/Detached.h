#pragma once
#include <QCoroTask>

// Starts a task that nobody awaits. Every exception is caught at its root and logged with `what`, so that
// nothing escapes to the event loop.
void startDetached(QCoro::Task<void>&& task, const char* what);
