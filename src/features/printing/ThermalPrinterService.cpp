/*
 * Builds ESC/POS tickets and delivers them either through the printer channel or over a TCP socket
 * opened for that one ticket. A token print reads the saved connection type first: a network
 * printer with a host gets the bytes directly, anything else connects the channel, with at most
 * one retry, and then writes under a time bound. Both routes build the whole ticket before sending
 * any of it, and turn failures and standard exceptions into the answer false.
 */
#include "features/printing/ThermalPrinterService.h"

#include "core/providers/AppProviders.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/AsyncBound.h"
#include "features/printing/BluetoothPrinterChannel.h"

#include <QCoroAbstractSocket>
#include <QCoroSignal>
#include <QDebug>
#include <QTcpSocket>

#include <chrono>

namespace {

// Null when no providers are running. The service then reads every setting as not saved, which
// means 80 mm paper, the channel route and no device address.
AppPreferences* rootPreferences()
{
    const AppProviders* providers = AppProviders::current();
    return providers ? providers->preferences() : nullptr;
}

} // namespace

ThermalPrinterService::ThermalPrinterService() : ThermalPrinterService(rootPreferences()) {}

ThermalPrinterService::ThermalPrinterService(AppPreferences* preferences, std::shared_ptr<PrinterChannel> channel,
                                             Clock now)
    : preferences_(preferences), channel_(std::move(channel)), now_(std::move(now))
{
    if (!channel_) {
        // The lambda holds the preferences pointer and not the service, so the channel may outlive
        // the service but not the preferences. It runs when the channel has to connect, so an
        // address saved later is picked up at the next new connection.
        channel_ = std::make_shared<BluetoothPrinterChannel>([preferences] {
            return preferences ? preferences->readText(QString::fromLatin1(deviceAddressKey), "savedDeviceAddress")
                               : std::nullopt;
        });
    }
    if (!now_)
        now_ = [] { return QDateTime::currentDateTime(); };
}

ThermalPrinterService::~ThermalPrinterService() = default;

QCoro::Task<bool> ThermalPrinterService::requestBluetoothPermission()
{
    co_return true;
}

std::optional<QString> ThermalPrinterService::read(const char* key) const
{
    return preferences_ ? preferences_->readText(QString::fromLatin1(key), "ThermalPrinterService") : std::nullopt;
}

EscPosBuilder::Paper ThermalPrinterService::savedPaperSize() const
{
    const std::optional<QString> size = read(paperSizeKey);
    // Any saved text with 58 in it, such as "58mm", selects the 32-column paper; no saved size or
    // any other text gives 80 mm.
    return size && size->toLower().contains(QLatin1String("58")) ? EscPosBuilder::Paper::mm58
                                                                   : EscPosBuilder::Paper::mm80;
}

std::optional<QString> ThermalPrinterService::savedDeviceAddress() const
{
    return read(deviceAddressKey);
}

quint16 ThermalPrinterService::portFromText(const QString& text)
{
    bool ok = false;
    // Empty or non-numeric text leaves ok false, while "0" and "70000" parse but fall outside the
    // range, so all of these end as 9100. " 9101 " is trimmed and kept.
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : defaultPort;
}

QCoro::Task<bool> ThermalPrinterService::connect()
{
    try {
        co_return co_await channel_->connect();
    } catch (const std::exception& e) {
        qDebug() << "ThermalPrinterService.connect error:" << e.what();
        co_return false;
    }
}

QCoro::Task<bool> ThermalPrinterService::connectWithRetry()
{
    if (co_await connect())
        co_return true;
    // Without a saved device address the first answer stands; with one, the channel is asked a
    // second and last time.
    if (!savedDeviceAddress())
        co_return false;
    co_return co_await connect();
}

QCoro::Task<bool> ThermalPrinterService::writeBounded(QByteArray bytes)
{
    try {
        // This copy in the coroutine frame keeps the channel alive while the write is pending,
        // even if the service is destroyed meanwhile.
        std::shared_ptr<PrinterChannel> channel = channel_;
        const std::optional<bool> written =
            co_await awaitWithin(channel->write(std::move(bytes)), std::chrono::milliseconds(writeBoundMs_));
        // A wait that ends without an answer from the channel counts as not printed.
        co_return written.value_or(false);
    } catch (const std::exception& e) {
        qDebug() << "ThermalPrinterService.write error:" << e.what();
        co_return false;
    }
}

QByteArray ThermalPrinterService::buildTokenTicketBytes(const std::optional<QString>& header, const QStringList& lines,
                                                        const QString& token) const
{
    EscPosBuilder ticket(savedPaperSize());
    if (header && !header->isEmpty())
        ticket.text(*header, EscPosBuilder::heading());
    ticket.text(token, EscPosBuilder::big());
    ticket.rule();
    for (const QString& line : lines) {
        // A blank line becomes a feed, so it stays in the ticket as a gap between its neighbours.
        if (line.trimmed().isEmpty())
            ticket.feed(1);
        else
            ticket.text(line, EscPosBuilder::plain());
    }
    // cut adds five line feeds of its own after these two, so the last text is seven feeds above
    // the cut.
    ticket.feed(2).cut();
    return ticket.take();
}

QByteArray ThermalPrinterService::buildTestTicketBytes(const QString& linkText) const
{
    // Read once, so that the width of the rule and the paper size named on the ticket agree.
    const EscPosBuilder::Paper paper = savedPaperSize();
    EscPosBuilder ticket(paper);
    ticket.text(QStringLiteral("Merka Sales CRM & Inventory"), EscPosBuilder::big());
    ticket.text(QStringLiteral("Printer Test"), EscPosBuilder::heading());
    ticket.rule();
    ticket.text(QStringLiteral("Paper: ")
                + (paper == EscPosBuilder::Paper::mm58 ? QStringLiteral("58mm (2 inch)") : QStringLiteral("80mm (3 inch)")));
    if (!linkText.isEmpty())
        ticket.text(linkText);
    // Local time to the millisecond; the clock has no finer digits to add.
    ticket.text(QStringLiteral("Time : ") + now_().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    ticket.text(QStringLiteral("Alignment check |....|....|....|....|"));
    ticket.feed(2);
    ticket.text(QStringLiteral("If you can read this, printing works."), EscPosBuilder::centred());
    ticket.feed(2).cut();
    return ticket.take();
}

QCoro::Task<bool> ThermalPrinterService::printToken(std::optional<QString> header, QStringList lines, QString token)
{
    // A saved network printer takes the ticket over TCP; everything else goes through the Bluetooth channel.
    const std::optional<QString> type = read(typeKey);
    // Only a saved "2" takes the TCP route. USB, a missing type and text that is not a number go
    // to the channel, and so does a network printer saved without a host.
    if (type && type->trimmed().toInt() == int(ConnectionType::network)) {
        const QString host = read(ipKey).value_or(QString()).trimmed();
        if (!host.isEmpty()) {
            const quint16 port = portFromText(read(portKey).value_or(QString::number(defaultPort)));
            QByteArray bytes = buildTokenTicketBytes(header, lines, token);
            co_return co_await sendOverNetwork(host, port, std::move(bytes));
        }
    }
    if (!co_await connectWithRetry())
        co_return false;
    // Built after connecting, so a failed connection costs no ticket and the paper size is the one
    // saved at this moment.
    QByteArray bytes = buildTokenTicketBytes(header, lines, token);
    co_return co_await writeBounded(std::move(bytes));
}

QCoro::Task<bool> ThermalPrinterService::testBluetoothPrint()
{
    if (!co_await connectWithRetry())
        co_return false;
    QByteArray bytes = buildTestTicketBytes(QStringLiteral("Link : Bluetooth"));
    co_return co_await writeBounded(std::move(bytes));
}

QCoro::Task<bool> ThermalPrinterService::testNetworkPrint(QString host, int port)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    // The ticket names the port really used: 0 or 70000 is replaced by 9100 both in the link line
    // and in the connection.
    const quint16 usable = port > 0 && port <= 65535 ? quint16(port) : defaultPort;
    QByteArray bytes = buildTestTicketBytes(QStringLiteral("Link : ") + trimmed + u':' + QString::number(usable));
    co_return co_await sendOverNetwork(trimmed, usable, std::move(bytes));
}

QCoro::Task<bool> ThermalPrinterService::sendOverNetwork(QString host, quint16 port, QByteArray bytes)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    try {
        // The frame owns the socket, so each return below also closes it.
        auto socket = std::make_unique<QTcpSocket>();
        // Connected, refused or unreachable: whichever comes first ends the wait, at the latest after the bound.
        async_bound::Signal settled;
        QObject::connect(socket.get(), &QTcpSocket::connected, &settled, &async_bound::Signal::done);
        QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &settled, &async_bound::Signal::done);
        socket->connectToHost(trimmed, port);
        if (socket->state() != QAbstractSocket::ConnectedState)
            co_await signalWithin(&settled, &async_bound::Signal::done, std::chrono::milliseconds(networkConnectBoundMs));
        // The socket's state decides, not the result of the wait: a refusal and a timeout both
        // leave it unconnected.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            qDebug().noquote() << "ThermalPrinterService.sendOverNetwork error: no connection to"
                               << trimmed + u':' + QString::number(port) << socket->errorString();
            co_return false;
        }
        if (socket->write(bytes) != bytes.size())
            co_return false;
        socket->flush();
        while (socket->bytesToWrite() > 0) {
            // The bound holds for each wait, not for the whole ticket, so a printer that keeps
            // taking bytes slowly may need more than 6 s. It is the class constant;
            // setWriteBoundMs does not change it.
            if (!co_await qCoro(socket.get()).waitForBytesWritten(writeBoundMs))
                co_return false;
        }
        socket->disconnectFromHost();
        // disconnectFromHost may finish at once, so the wait is only for a socket still closing.
        // Its answer is ignored, because by now the socket has no bytes left to send.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            co_await qCoro(socket.get()).waitForDisconnected(writeBoundMs);
        co_return true;
    } catch (const std::exception& e) {
        qDebug() << "ThermalPrinterService.sendOverNetwork error:" << e.what();
        co_return false;
    }
}
