#pragma once
#include <QByteArray>
#include <QCoroTask>

// The link to a Bluetooth receipt printer: raw bytes in, a yes or no out. The printer service talks only to
// this, so it runs the same with a real adapter, without one, and in tests.
class PrinterChannel {
public:
    virtual ~PrinterChannel() = default;

    // True when a printer is connected and ready to take bytes (connecting first when the channel knows
    // one to reach). Never throws.
    virtual QCoro::Task<bool> connect() = 0;
    // True when all the bytes reached the printer.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
};
