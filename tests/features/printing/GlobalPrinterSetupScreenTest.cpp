/*
 * Drives the printer setup screen as a user would, clicking and typing into widgets found by
 * object name, and then compares the widgets, the snack bar, the stored preferences and the bytes
 * that were sent. Network tickets arrive at a local sink, while Bluetooth tickets land in the
 * fixture's recording channel. Screen and test share one preferences store, so a test can seed it
 * before opening the screen or read it after a click. Saving and printing finish through the event
 * loop, so results that come late are polled for.
 */
#include "PrinterTestSupport.h"
#include "support/Eventually.h"
#include "support/PrinterSink.h"
#include "support/RecordingPrinterChannel.h"
#include "support/Screenshots.h"

#include "core/config/AppTheme.h"
#include "core/storage/AppPreferences.h"
#include "core/widgets/SnackBar.h"
#include "features/printing/screens/GlobalPrinterSetupScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace printer_bytes;

namespace {

// Members are destroyed in reverse order of declaration: the screen goes before the store it
// points to, and the directory outlives the store's file.
class GlobalPrinterSetupScreenTest : public ::testing::Test {
protected:
    // The file lies in a new temporary directory for each test, so a test starts with no key saved
    // and can rely on "<absent>".
    void SetUp() override { prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini"))); }
    void TearDown() override
    {
        // Palette and style sheet belong to the application, not to the screen, so a theme set by
        // one test would carry over into the next without this reset.
        screen.reset();
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
    }

    // The fixture owns the returned screen. On assignment the new screen is built before the old
    // one is deleted, so a test that reopens resets the pointer first.
    GlobalPrinterSetupScreen* open(QSize size = QSize(1024, 720))
    {
        screen = std::make_unique<GlobalPrinterSetupScreen>(prefs.get(), channel);
        screen->resize(size);
        screen->show();
        // Visibility checks and mouse clicks need a window that is really shown and laid out. This
        // is EXPECT because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    template <typename T>
    T* child(const char* name) const
    {
        // The search goes through the whole widget tree and matches both type and object name, so
        // a right name with a wrong type also gives null and records a failure.
        T* found = screen->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Near the leading edge: a radio button takes clicks on its mark and label only, not across its whole row.
    void click(const char* name)
    {
        QAbstractButton* button = child<QAbstractButton>(name);
        // Press and release are delivered before this returns, so what the screen does directly in
        // its click handler can be checked on the next line.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    void type(const char* name, const QString& text)
    {
        QLineEdit* field = child<QLineEdit>(name);
        // Typed keys are inserted into the present text, and the port field opens with 9100, so it
        // has to be emptied first.
        field->clear();
        QTest::keyClicks(field, text);
    }
    // The marker keeps a key that was not written apart from one saved as an empty text.
    QString saved(const char* key) { return prefs->readText(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>")); }
    QString snack() const
    {
        SnackBar* bar = SnackBar::of(screen.get());
        return bar ? bar->text() : QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    // The screen gets the same channel object, so the test can read what the screen wrote, even
    // after the screen is closed and reopened.
    std::shared_ptr<RecordingPrinterChannel> channel = std::make_shared<RecordingPrinterChannel>();
    std::unique_ptr<GlobalPrinterSetupScreen> screen;
};

TEST_F(GlobalPrinterSetupScreenTest, OpensOnBluetoothAnd58mmWithNothingSaved)
{
    open();
    EXPECT_TRUE(child<QPushButton>("segmentBluetooth")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("paper58")->isChecked());
    EXPECT_EQ(child<QLineEdit>("printerPortField")->text(), QStringLiteral("9100"));
    EXPECT_FALSE(child<QWidget>("activePrinterCard")->isVisible());
    EXPECT_TRUE(child<QWidget>("pairedEmptyCard")->isVisible());
    // The defaults on display are not stored merely by opening the screen.
    EXPECT_EQ(saved(ThermalPrinterService::typeKey), QStringLiteral("<absent>"));
}

// "Save & Test" to a printer on this machine: the sink receives exactly the test ticket, and the choice is saved.
TEST_F(GlobalPrinterSetupScreenTest, SaveAndTestPrintsToTheNetworkPrinter)
{
    PrinterSink sink;
    open();
    click("segmentNetwork");
    EXPECT_TRUE(child<QWidget>("networkDiscovery")->isVisible());
    // The outer spaces are deliberate: the ticket, the saved address and the reopened field must
    // show the address without them.
    type("printerIpField", QStringLiteral(" 127.0.0.1 "));
    type("printerPortField", QString::number(sink.port()));
    click("saveAndTestButton");
    QPushButton* test = child<QPushButton>("saveAndTestButton");
    // A local print may already be over by now, so the busy state is checked only while it lasts.
    if (screen->isPrinting()) {
        EXPECT_EQ(test->text(), QStringLiteral("Printing\u2026"));
        EXPECT_FALSE(test->isEnabled());
        EXPECT_FALSE(child<QPushButton>("testPrintButton")->isEnabled());
    }
    // Waiting for the ticket as well keeps the wait from ending before anything was sent, and
    // ASSERT guards the access to the first ticket below.
    ASSERT_TRUE(eventually([&] { return !screen->isPrinting() && sink.tickets.size() == 1; }));
    EXPECT_EQ(snack(), QStringLiteral("Test ticket sent to the printer."));
    EXPECT_EQ(test->text(), QStringLiteral("Save && Test")); // shown as "Save & Test"

    const QString link = QStringLiteral("Link : 127.0.0.1:") + QString::number(sink.port());
    // The screen stamps the ticket with the current time, which the test cannot know in advance.
    // The time is read back from the ticket and given to a second service as its clock, so that
    // the whole ticket can be compared byte for byte.
    const QDateTime printed = printedTime(sink.tickets[0]);
    ASSERT_TRUE(printed.isValid());
    ThermalPrinterService expected(prefs.get(), channel, [printed] { return printed; });
    EXPECT_EQ(sink.tickets[0], expected.buildTestTicketBytes(link));
    // The expected ticket takes its paper from the same store, so the comparison alone would
    // accept either width. This pins 58mm, the width the screen opens on.
    EXPECT_TRUE(sink.tickets[0].contains("Paper: 58mm (2 inch)"));

    EXPECT_EQ(saved(ThermalPrinterService::typeKey), QStringLiteral("2"));
    EXPECT_EQ(saved(ThermalPrinterService::addressKey), QStringLiteral("127.0.0.1:") + QString::number(sink.port()));
    EXPECT_EQ(saved(ThermalPrinterService::nameKey), QStringLiteral("Network printer (127.0.0.1)"));
    EXPECT_EQ(saved(ThermalPrinterService::paperSizeKey), QStringLiteral("58mm"));
    EXPECT_EQ(saved(ThermalPrinterService::ipKey), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(child<QWidget>("activePrinterCard")->isVisible());
    EXPECT_EQ(child<QLabel>("activePrinterTarget")->text(),
              QStringLiteral("Target: 127.0.0.1:%1  \u00B7  58mm").arg(sink.port()));

    // Reopened, the screen shows what was saved.
    screen.reset();
    open();
    EXPECT_TRUE(child<QPushButton>("segmentNetwork")->isChecked());
    EXPECT_EQ(child<QLineEdit>("printerIpField")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(child<QLabel>("activePrinterName")->text(), QStringLiteral("Network printer (127.0.0.1)"));
}

// The printer is said saved once it is on disk; a store that cannot be written says so instead.
TEST_F(GlobalPrinterSetupScreenTest, APrinterIsSaidSavedOnlyWhenItIsOnDisk)
{
    open();
    click("segmentNetwork");
    type("printerIpField", QStringLiteral("10.0.0.9"));
    // The store now refuses writes, so the address is valid but the save itself fails.
    prefs->setFailing(true);
    click("saveNetworkButton");
    EXPECT_TRUE(eventually([&] { return snack() == QStringLiteral("The printer could not be saved on this computer."); }));
    // The second click retries with the address still in the field. Both messages differ, so the
    // old one cannot satisfy the second wait.
    prefs->setFailing(false);
    click("saveNetworkButton");
    EXPECT_TRUE(eventually([&] { return snack() == QStringLiteral("Saved default printer: Network printer (10.0.0.9)"); }));
}

TEST_F(GlobalPrinterSetupScreenTest, BlankAddressIsRefusedAndTheTestFailsWithoutConnecting)
{
    PrinterSink sink;
    open();
    click("segmentNetwork");
    type("printerIpField", QStringLiteral("   "));
    click("saveNetworkButton");
    // No wait here: the refusal has to be shown during the click, before any printer name is
    // stored.
    EXPECT_EQ(snack(), QStringLiteral("Enter the printer IP address."));
    EXPECT_EQ(saved(ThermalPrinterService::nameKey), QStringLiteral("<absent>"));

    click("saveAndTestButton");
    // The test starts once the settings chosen so far are on disk.
    EXPECT_TRUE(eventually([&] { return snack() == QStringLiteral("Could not print. Check power, paper and the connection."); }));
    EXPECT_FALSE(screen->isPrinting());
    EXPECT_EQ(sink.connections, 0);
}

// A port that is not a number prints to 9100, and the field's text is saved as typed.
TEST_F(GlobalPrinterSetupScreenTest, PortThatIsNotANumber)
{
    PrinterSink sink;
    // The sink starts on a port of its own, but the fallback is always 9100, so it is closed and
    // made to listen there. If another program holds that port, the test is skipped rather than
    // failed.
    sink.close();
    if (!sink.listen(QHostAddress::LocalHost, 9100))
        GTEST_SKIP() << "port 9100 is taken on this machine";
    open();
    click("segmentNetwork");
    type("printerIpField", QStringLiteral("127.0.0.1"));
    type("printerPortField", QStringLiteral(" abc "));
    click("saveAndTestButton");
    ASSERT_TRUE(eventually([&] { return !screen->isPrinting() && sink.tickets.size() == 1; }));
    EXPECT_TRUE(sink.tickets[0].contains("Link : 127.0.0.1:9100"));
    // The two keys differ on purpose: the address holds the port really used, 9100, while the port
    // key keeps the field's text without its outer spaces, abc.
    EXPECT_EQ(saved(ThermalPrinterService::addressKey), QStringLiteral("127.0.0.1:9100"));
    EXPECT_EQ(saved(ThermalPrinterService::portKey), QStringLiteral("abc"));
}

TEST_F(GlobalPrinterSetupScreenTest, UsbIsRecordedAndTestsThroughBluetooth)
{
    open();
    click("paper80");
    // The paper width is stored by the click itself, without a save button.
    EXPECT_EQ(saved(ThermalPrinterService::paperSizeKey), QStringLiteral("80mm"));
    click("segmentNetwork");
    type("printerIpField", QStringLiteral("10.0.0.9"));
    click("saveNetworkButton");
    click("segmentUsb");
    // The network printer stays the saved one until the USB choice is saved with its button.
    EXPECT_EQ(child<QLabel>("activePrinterName")->text(), QStringLiteral("Network printer (10.0.0.9)"));
    // Choosing the segment already stores the type, 1 for USB, although name and address still
    // belong to the network printer.
    EXPECT_EQ(saved(ThermalPrinterService::typeKey), QStringLiteral("1"));
    click("detectUsbButton");
    EXPECT_EQ(child<QLabel>("activePrinterName")->text(), QStringLiteral("USB / OTG thermal printer"));
    EXPECT_EQ(saved(ThermalPrinterService::addressKey), QStringLiteral("usb"));
    EXPECT_TRUE(eventually([&] { return snack().startsWith(QStringLiteral("USB selected.")); }));

    click("testPrintButton");
    ASSERT_TRUE(eventually([&] { return !screen->isPrinting(); }));
    // The USB test print goes out through the Bluetooth channel and is labelled so on the ticket.
    // ASSERT stops the test before the first entry is read from an empty list.
    ASSERT_EQ(channel->written.size(), 1u);
    EXPECT_TRUE(channel->written[0].contains("Link : Bluetooth"));
    EXPECT_TRUE(channel->written[0].contains("Paper: 80mm (3 inch)"));
    EXPECT_EQ(snack(), QStringLiteral("Test ticket sent to the printer."));
}

// Two themes, two sizes and two printer types give eight pictures, with names such as
// printer-setup-network-1280x800-dark.
TEST_F(GlobalPrinterSetupScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    const QColor primary(QRgb(0xFF7CC518));
    for (const bool dark : {false, true}) {
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            for (const bool network : {false, true}) {
                // The store is filled before the screen opens, because the screen takes its
                // starting state from there.
                prefs->writeText(QString::fromLatin1(ThermalPrinterService::typeKey), network ? QStringLiteral("2") : QStringLiteral("0"));
                if (network) {
                    prefs->writeText(QString::fromLatin1(ThermalPrinterService::nameKey), QStringLiteral("Network printer (192.168.1.50)"));
                    prefs->writeText(QString::fromLatin1(ThermalPrinterService::addressKey), QStringLiteral("192.168.1.50:9100"));
                    prefs->writeText(QString::fromLatin1(ThermalPrinterService::ipKey), QStringLiteral("192.168.1.50"));
                }
                open(size);
                // Gives the event loop time to finish layout and painting before the picture is
                // taken.
                QTest::qWait(100);
                screenshots::save(screen.get(), QStringLiteral("printer-setup-%1-%2x%3-%4")
                                                    .arg(network ? QStringLiteral("network") : QStringLiteral("bluetooth"))
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
                // Closed before the next round changes the application's theme, so that a picture
                // shows a screen built under its own theme.
                screen.reset();
            }
        }
    }
}

} // namespace
