#pragma once
#include "features/printing/PrinterChannel.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QBluetoothSocket;

// A printer reached over Bluetooth RFCOMM (the serial port profile receipt printers offer). It connects to
// the device address it is asked for when it runs; with no address, or no adapter on the machine, connect
// answers false.
class BluetoothPrinterChannel : public PrinterChannel {
public:
    using AddressSource = std::function<std::optional<QString>()>;
    static constexpr int connectBoundMs = 5000;

    explicit BluetoothPrinterChannel(AddressSource address);
    ~BluetoothPrinterChannel() override;

    QCoro::Task<bool> connect() override;
    QCoro::Task<bool> write(QByteArray bytes) override;

private:
    AddressSource address_;
    QPointer<QBluetoothSocket> socket_;
};
