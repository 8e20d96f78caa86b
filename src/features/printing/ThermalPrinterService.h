#pragma once
#include "features/printing/EscPosBuilder.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class PrinterChannel;

// ESC/POS printing to thermal printers: the token ticket (a header, one large token such as a kitchen
// ticket number, and text lines) and the printer setup's test ticket, sent to the saved printer over
// Bluetooth or to a network printer over TCP. It keeps no state: each use makes a fresh one, and every
// operation reads what it needs from the preferences when it runs. No operation reports an error text;
// every failure is the answer false, and callers word their own messages.
class ThermalPrinterService {
public:
    // The printer settings, under plain keys (the device address excepted); the setup screen writes them.
    static constexpr const char* typeKey = "printer_type";
    static constexpr const char* paperSizeKey = "printer_paper_size";
    static constexpr const char* nameKey = "printer_name";
    static constexpr const char* addressKey = "printer_address";
    static constexpr const char* ipKey = "printer_ip";
    static constexpr const char* portKey = "printer_port";
    static constexpr const char* deviceAddressKey = "merka_pos.thermal_printer_mac";

    // The saved connection type is the index of these.
    enum class ConnectionType { bluetooth = 0, usb = 1, network = 2 };

    static constexpr quint16 defaultPort = 9100;
    static constexpr int networkConnectBoundMs = 5000;
    static constexpr int writeBoundMs = 6000;

    using Clock = std::function<QDateTime()>;

    // On the running root's preferences and a Bluetooth channel to the saved device.
    ThermalPrinterService();
    // `channel`: none makes the Bluetooth one; `now`: the local time printed on the test ticket.
    explicit ThermalPrinterService(AppPreferences* preferences, std::shared_ptr<PrinterChannel> channel = nullptr,
                                   Clock now = {});
    ~ThermalPrinterService();

    // Desktops need no Bluetooth permission: completes with true at once, asking nobody.
    static QCoro::Task<bool> requestBluetoothPermission();

    // The token ticket to the saved printer: over TCP when a network printer is saved, else over Bluetooth.
    QCoro::Task<bool> printToken(std::optional<QString> header, QStringList lines, QString token);
    QCoro::Task<bool> testBluetoothPrint();
    QCoro::Task<bool> testNetworkPrint(QString host, int port);

    QByteArray buildTestTicketBytes(const QString& linkText) const;
    QByteArray buildTokenTicketBytes(const std::optional<QString>& header, const QStringList& lines,
                                     const QString& token) const;

    EscPosBuilder::Paper savedPaperSize() const;
    std::optional<QString> savedDeviceAddress() const;
    // Whether the Bluetooth channel is connected and ready.
    QCoro::Task<bool> connect();

    // A port field's text as a port: 9100 when it is not a whole number in range.
    static quint16 portFromText(const QString& text);
    // Sends bytes to host:port over TCP: connects within 5 s, writes, flushes and closes. False on any failure.
    static QCoro::Task<bool> sendOverNetwork(QString host, quint16 port, QByteArray bytes);

    // Tests: a shorter bound on a Bluetooth write.
    void setWriteBoundMs(int ms) { writeBoundMs_ = ms; }

private:
    QCoro::Task<bool> connectWithRetry();
    QCoro::Task<bool> writeBounded(QByteArray bytes);
    std::optional<QString> read(const char* key) const;

    AppPreferences* preferences_ = nullptr;
    std::shared_ptr<PrinterChannel> channel_;
    Clock now_;
    int writeBoundMs_ = writeBoundMs;
};
