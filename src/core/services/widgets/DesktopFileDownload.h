#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>

// downloadFileImpl with the desktop's save-file dialog: what the screens call.
QCoro::Task<bool> downloadFileImpl(QByteArray bytes, QString suggestedName);
