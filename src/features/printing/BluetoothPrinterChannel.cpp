/*
 * Opens an RFCOMM socket to a printer's serial port service and pushes raw bytes through it.
 * connect leaves the socket in socket_ and write uses only that one, so connect has to answer true
 * first. Both coroutines hold a QPointer across their waits, because a later connect or the
 * destructor can delete the socket while they are suspended.
 */
#include "features/printing/BluetoothPrinterChannel.h"

#include "core/utils/BoundedSignalWait.h"

#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoroSignal>
#include <QDebug>

#include <chrono>

BluetoothPrinterChannel::BluetoothPrinterChannel(AddressSource address) : address_(std::move(address)) {}

BluetoothPrinterChannel::~BluetoothPrinterChannel()
{
    delete socket_.data();
}

QCoro::Task<bool> BluetoothPrinterChannel::connect()
{
    if (socket_ && socket_->state() == QBluetoothSocket::SocketState::ConnectedState)
        co_return true;
    const std::optional<QString> address = address_ ? address_() : std::nullopt;
    if (!address || address->trimmed().isEmpty())
        co_return false;
    const QBluetoothAddress device(address->trimmed());
    // Text that does not parse as a Bluetooth address gives a null address. Both checks come
    // before the old socket is dropped.
    if (device.isNull() || QBluetoothLocalDevice::allDevices().isEmpty())
        co_return false;

    delete socket_.data();
    auto* socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    socket_ = socket;
    QPointer<QBluetoothSocket> guard = socket;
    socket->connectToService(device, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    if (socket->state() != QBluetoothSocket::SocketState::ConnectedState) {
        const bool connected = co_await signalWithin(socket, &QBluetoothSocket::connected,
                                                      std::chrono::milliseconds(connectBoundMs));
        if (!guard || !connected) {
            qDebug() << "BluetoothPrinterChannel.connect error: no connection to" << device.toString();
            co_return false;
        }
    }
    co_return true;
}

QCoro::Task<bool> BluetoothPrinterChannel::write(QByteArray bytes)
{
    QPointer<QBluetoothSocket> socket = socket_;
    if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState)
        co_return false;
    qint64 left = bytes.size();
    if (socket->write(bytes) != left)
        co_return false;
    // A successful write only queues the bytes, so the loop waits until the queue is empty or the
    // socket is gone.
    while (socket && socket->bytesToWrite() > 0) {
        co_await qCoro(socket.data(), &QBluetoothSocket::bytesWritten);
    }
    co_return bool(socket);
}
