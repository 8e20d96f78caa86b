#pragma once
#include "features/printing/PrinterChannel.h"

#include <QCoroSignal>
#include <QObject>

#include <vector>

// A Bluetooth printer channel without an adapter: it answers connect as told, keeps every byte list written
// and answers each write as told, or never (a printer that stops responding).
class RecordingPrinterChannel : public QObject, public PrinterChannel {
    Q_OBJECT
public:
    bool connected = true;
    // A connect that fails the first time only, as a printer that wakes when asked twice.
    bool connectOnSecondTry = false;
    bool writeSucceeds = true;
    bool writeHangs = false;
    int connectCalls = 0;
    std::vector<QByteArray> written;

    QCoro::Task<bool> connect() override
    {
        ++connectCalls;
        if (connectOnSecondTry)
            co_return connectCalls >= 2;
        co_return connected;
    }

    QCoro::Task<bool> write(QByteArray bytes) override
    {
        written.push_back(bytes);
        if (writeHangs) {
            co_await qCoro(this, &RecordingPrinterChannel::never);
        }
        co_return writeSucceeds;
    }

Q_SIGNALS:
    void never();
};
