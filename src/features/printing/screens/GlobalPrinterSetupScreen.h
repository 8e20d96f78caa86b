#pragma once
#include "features/printing/ThermalPrinterService.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AppPreferences;
class PrinterChannel;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

// Where the receipt printer is chosen: how it is reached (Bluetooth, USB cable, or a network printer), the
// paper width, the default printer and a test ticket. Every choice is saved at once to the printer settings
// the thermal printer service reads.
class GlobalPrinterSetupScreen : public QWidget {
    Q_OBJECT
public:
    using ConnectionType = ThermalPrinterService::ConnectionType;
    struct PairedPrinter {
        QString name;
        QString address;
    };

    // On the running root's preferences.
    explicit GlobalPrinterSetupScreen(QWidget* parent = nullptr);
    // `channel`: the Bluetooth link the test print uses (none: the real one).
    GlobalPrinterSetupScreen(AppPreferences* preferences, std::shared_ptr<PrinterChannel> channel,
                             QWidget* parent = nullptr);
    ~GlobalPrinterSetupScreen() override;

    ConnectionType connectionType() const { return type_; }
    const QString& paperSize() const { return paperSize_; }
    const std::optional<QString>& savedPrinterName() const { return savedName_; }
    const std::optional<QString>& savedPrinterAddress() const { return savedAddress_; }
    bool isPrinting() const { return printing_; }
    bool isScanning() const { return scanning_; }

    void chooseConnectionType(ConnectionType type);
    void choosePaperSize(const QString& size);
    // The buttons' actions.
    void saveNetwork();
    QCoro::Task<void> saveAndTest();
    QCoro::Task<void> testPrint();
    void detectUsb();
    QCoro::Task<void> scanBluetooth();

private:
    void load();
    void persist(const std::optional<QString>& name = std::nullopt, const std::optional<QString>& address = std::nullopt);
    // Saves the default printer and tells `saved` (the printer's name by default) once it is on disk.
    void savePrinterConfig(const QString& name, const QString& address, std::optional<QString> saved = std::nullopt);
    QCoro::Task<void> tellWhenWritten(QString saved);
    void toast(const QString& text, bool success);
    void render();
    QFrame* card(QWidget* parent, QVBoxLayout*& column);

    AppPreferences* preferences_ = nullptr;
    std::shared_ptr<PrinterChannel> channel_;

    ConnectionType type_ = ConnectionType::bluetooth;
    QString paperSize_ = QStringLiteral("58mm");
    bool scanning_ = false;
    bool printing_ = false;
    std::optional<QString> savedName_;
    std::optional<QString> savedAddress_;
    std::vector<PairedPrinter> paired_;

    QButtonGroup* segments_ = nullptr;
    QRadioButton* paper58_ = nullptr;
    QRadioButton* paper80_ = nullptr;
    QFrame* activeCard_ = nullptr;
    QLabel* activeName_ = nullptr;
    QLabel* activeTarget_ = nullptr;
    QPushButton* testPrint_ = nullptr;
    QStackedWidget* discovery_ = nullptr;
    QLineEdit* ipField_ = nullptr;
    QLineEdit* portField_ = nullptr;
    QPushButton* saveAndTest_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QWidget* pairedEmpty_ = nullptr;
    QVBoxLayout* pairedList_ = nullptr;
};
