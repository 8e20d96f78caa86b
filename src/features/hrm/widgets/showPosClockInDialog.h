#pragma once
#include <QCoroTask>
#include <QPointer>

class ApiClient;
class QWidget;

// Opens the attendance PIN dialog over `context` for the signed-in session: the configured server address
// (the client's, else the platform's default), the session's token and the current store (none when no
// store is selected: the dialog then says so and sends nothing). `api`: the client the dialog sends with,
// the application's when null. Completes when the dialog closes.
QCoro::Task<void> showPosClockInDialog(QPointer<QWidget> context, QPointer<ApiClient> api);
