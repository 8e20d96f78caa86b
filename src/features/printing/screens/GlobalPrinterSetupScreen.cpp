/*
 * Builds the printer setup page and keeps its choices in the preferences. A click on a choice
 * changes a member such as type_ or paperSize_, stores it with persist and calls render, which
 * sets the widgets from the members. Saving a named printer goes through savePrinterConfig, which
 * words the outcome only after the preferences answer, and a test print runs a
 * ThermalPrinterService on the same preferences and channel. Coroutines started here can outlast
 * the screen, so they check a QPointer after a wait before they touch a member.
 */
#include "features/printing/screens/GlobalPrinterSetupScreen.h"

#include "core/providers/AppProviders.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr char16_t kBluetooth = 0xe1a7;
constexpr char16_t kUsb = 0xe1e0;
constexpr char16_t kLan = 0xe63e;
constexpr char16_t kRefresh = 0xe5d5;
constexpr char16_t kCheck = 0xe86c;
// kPrint and kPrinter are the same glyph: the first is on the Test Print button, the second on the
// save and test button.
constexpr char16_t kPrint = 0xe8ad;
constexpr char16_t kPrinter = 0xe8ad;
// The column stays readable on wide windows.
constexpr int kColumnWidth = 720;

const QString kPrintingLabel = QStringLiteral("Printing\u2026");
// "&&": a single ampersand would mark a shortcut letter.
const QString kSaveAndTestLabel = QStringLiteral("Save && Test");

// Null when no providers are running. load and persist then do nothing, and a save is answered
// with the failure message.
AppPreferences* rootPreferences()
{
    const AppProviders* providers = AppProviders::current();
    return providers ? providers->preferences() : nullptr;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setProperty("role", QStringLiteral("heading"));
    QFont font = label->font();
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The switch has no default label, so a compiler can warn when a new type is not handled.
// Bluetooth leaves it by break and shares the final return with any value outside the enum.
QString typeName(GlobalPrinterSetupScreen::ConnectionType type)
{
    switch (type) {
    case GlobalPrinterSetupScreen::ConnectionType::usb:
        return QStringLiteral("usb");
    case GlobalPrinterSetupScreen::ConnectionType::network:
        return QStringLiteral("network");
    case GlobalPrinterSetupScreen::ConnectionType::bluetooth:
        break;
    }
    return QStringLiteral("bluetooth");
}

} // namespace

// The null channel is handed on as it is: ThermalPrinterService then makes its own Bluetooth
// channel for each test print.
GlobalPrinterSetupScreen::GlobalPrinterSetupScreen(QWidget* parent)
    : GlobalPrinterSetupScreen(rootPreferences(), nullptr, parent)
{
}

GlobalPrinterSetupScreen::GlobalPrinterSetupScreen(AppPreferences* preferences, std::shared_ptr<PrinterChannel> channel,
                                                   QWidget* parent)
    : QWidget(parent), preferences_(preferences), channel_(std::move(channel))
{
    setObjectName(QStringLiteral("globalPrinterSetupScreen"));
    const AppTheme theme = currentTheme();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageTitleBar(QStringLiteral("Printer & Hardware Setup"), this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printerSetupScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* holder = new QWidget(body);
    holder->setMaximumWidth(kColumnWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    outer->addStretch(1);
    // The factor 100 against 1 on either side gives the column nearly the whole width until it
    // reaches its maximum; after that the side stretches share the rest and centre it. A body 1200
    // px wide has 1168 px inside its margins: 720 for the column and about 224 on each side.
    outer->addWidget(holder, 100);
    outer->addStretch(1);

    // Connection card.
    QVBoxLayout* connection = nullptr;
    QFrame* connectionCard = card(holder, connection);
    connectionCard->setObjectName(QStringLiteral("connectionCard"));
    connection->addWidget(heading(QStringLiteral("Connection Interface"), connectionCard));
    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    const struct {
        ConnectionType type;
        const char* text;
        char16_t icon;
        const char* name;
    } kinds[] = {{ConnectionType::bluetooth, "Bluetooth", kBluetooth, "segmentBluetooth"},
                 {ConnectionType::usb, "USB Cable", kUsb, "segmentUsb"},
                 {ConnectionType::network, "LAN/WiFi", kLan, "segmentNetwork"}};
    for (const auto& kind : kinds) {
        auto* segment = new QPushButton(QString::fromUtf8(kind.text), connectionCard);
        segment->setObjectName(QString::fromLatin1(kind.name));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setProperty("variant", QStringLiteral("outlined"));
        QIcon icon = MaterialIcon::themed(kind.icon, ThemeInk::primary, 18);
        // A checked segment is filled with the primary colour, so its icon needs a second pixmap
        // in the onPrimary colour for the On state.
        icon.addPixmap(MaterialIcon::pixmap(kind.icon, theme.colorScheme().onPrimary, 18), QIcon::Normal, QIcon::On);
        segment->setIcon(icon);
        segment->setMinimumHeight(40);
        segment->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: %1; color: %2; }")
                                   .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name()));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is the number of its connection type. idClicked hands it back, render
        // looks the segment up by it, and the same number is what the preferences store.
        segments_->addButton(segment, int(kind.type));
        segmentRow->addWidget(segment, 1);
    }
    // idClicked comes from clicks and not from setChecked, so render can check a segment without
    // starting another save.
    connect(segments_, &QButtonGroup::idClicked, this,
            [this](int id) { chooseConnectionType(ConnectionType(id)); });
    connection->addLayout(segmentRow);
    connection->addSpacing(8);
    connection->addWidget(heading(QStringLiteral("Receipt Paper Width"), connectionCard));
    // The two radio buttons exclude each other because they share a parent; they need no button
    // group. The segments are plain push buttons and do need one.
    paper58_ = new QRadioButton(QStringLiteral("58mm (2-inch)"), connectionCard);
    paper58_->setObjectName(QStringLiteral("paper58"));
    paper80_ = new QRadioButton(QStringLiteral("80mm (3-inch)"), connectionCard);
    paper80_->setObjectName(QStringLiteral("paper80"));
    // clicked is used and not toggled, since render calls setChecked and toggled would then store
    // the size again.
    connect(paper58_, &QRadioButton::clicked, this, [this] { choosePaperSize(QStringLiteral("58mm")); });
    connect(paper80_, &QRadioButton::clicked, this, [this] { choosePaperSize(QStringLiteral("80mm")); });
    connection->addWidget(paper58_);
    connection->addWidget(paper80_);
    column->addWidget(connectionCard);

    // The saved printer.
    QVBoxLayout* active = nullptr;
    // Stays hidden until a printer name has been saved; render decides that.
    activeCard_ = card(holder, active);
    activeCard_->setObjectName(QStringLiteral("activePrinterCard"));
    auto* activeRow = new QHBoxLayout;
    auto* check = new PlainLabel(activeCard_);
    check->setPixmap(MaterialIcon::pixmap(kCheck, snackColors::success(), 28));
    activeRow->addWidget(check, 0, Qt::AlignTop);
    auto* activeTexts = new QVBoxLayout;
    activeTexts->setSpacing(2);
    activeName_ = new PlainLabel(activeCard_);
    activeName_->setObjectName(QStringLiteral("activePrinterName"));
    QFont bold = activeName_->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    activeName_->setFont(bold);
    activeTexts->addWidget(activeName_);
    activeTarget_ = new PlainLabel(activeCard_);
    activeTarget_->setObjectName(QStringLiteral("activePrinterTarget"));
    activeTexts->addWidget(activeTarget_);
    activeRow->addLayout(activeTexts, 1);
    testPrint_ = new QPushButton(QStringLiteral("Test Print"), activeCard_);
    testPrint_->setObjectName(QStringLiteral("testPrintButton"));
    testPrint_->setProperty("variant", QStringLiteral("text"));
    testPrint_->setIcon(MaterialIcon::themed(kPrint, ThemeInk::primary, 18));
    testPrint_->setCursor(Qt::PointingHandCursor);
    connect(testPrint_, &QPushButton::clicked, this, [this] {
        // testPrint does not look at printing_ itself, so the click handler has to.
        if (!printing_)
            startDetached(testPrint(), "GlobalPrinterSetupScreen test print");
    });
    activeRow->addWidget(testPrint_, 0, Qt::AlignVCenter);
    active->addLayout(activeRow);
    column->addWidget(activeCard_);

    // Discovery: one page per connection type, in the order of the segments.
    discovery_ = new QStackedWidget(holder);
    discovery_->setObjectName(QStringLiteral("printerDiscovery"));

    auto* bluetoothPage = new QWidget(discovery_);
    bluetoothPage->setObjectName(QStringLiteral("bluetoothDiscovery"));
    auto* bt = new QVBoxLayout(bluetoothPage);
    bt->setContentsMargins(0, 0, 0, 0);
    bt->setSpacing(8);
    auto* btHead = new QHBoxLayout;
    btHead->addWidget(heading(QStringLiteral("Paired Bluetooth printers"), bluetoothPage), 1);
    rescan_ = new QPushButton(QStringLiteral("Re-scan"), bluetoothPage);
    rescan_->setObjectName(QStringLiteral("rescanButton"));
    rescan_->setProperty("variant", QStringLiteral("text"));
    rescan_->setIcon(MaterialIcon::themed(kRefresh, ThemeInk::primary, 18));
    rescan_->setCursor(Qt::PointingHandCursor);
    connect(rescan_, &QPushButton::clicked, this, [this] { startDetached(scanBluetooth(), "GlobalPrinterSetupScreen scan"); });
    btHead->addWidget(rescan_);
    bt->addLayout(btHead);
    QVBoxLayout* emptyColumn = nullptr;
    auto* empty = card(bluetoothPage, emptyColumn);
    empty->setObjectName(QStringLiteral("pairedEmptyCard"));
    auto* emptyText = new PlainLabel(QStringLiteral("No paired Bluetooth printers found. Pair the printer in this computer's "
                                                "Bluetooth settings, then click Re-scan."),
                                 empty);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    pairedEmpty_ = empty;
    bt->addWidget(empty);
    // Holds no rows of its own at this point: render empties it and fills it again from paired_.
    pairedList_ = new QVBoxLayout;
    pairedList_->setSpacing(6);
    bt->addLayout(pairedList_);
    bt->addStretch(1);
    discovery_->addWidget(bluetoothPage);

    auto* usbPage = new QWidget(discovery_);
    usbPage->setObjectName(QStringLiteral("usbDiscovery"));
    auto* usb = new QVBoxLayout(usbPage);
    usb->setContentsMargins(0, 0, 0, 0);
    auto* detect = new QPushButton(QStringLiteral("Detect Connected USB / OTG Printer"), usbPage);
    detect->setObjectName(QStringLiteral("detectUsbButton"));
    detect->setIcon(MaterialIcon::themed(kUsb, ThemeInk::onPrimary, 18));
    detect->setCursor(Qt::PointingHandCursor);
    detect->setMinimumHeight(44);
    connect(detect, &QPushButton::clicked, this, &GlobalPrinterSetupScreen::detectUsb);
    usb->addWidget(detect);
    usb->addStretch(1);
    discovery_->addWidget(usbPage);

    QVBoxLayout* net = nullptr;
    QFrame* networkCard = card(discovery_, net);
    networkCard->setObjectName(QStringLiteral("networkDiscovery"));
    auto* ipLabel = new PlainLabel(QStringLiteral("Printer IP Address"), networkCard);
    net->addWidget(ipLabel);
    ipField_ = new QLineEdit(networkCard);
    ipField_->setObjectName(QStringLiteral("printerIpField"));
    ipField_->setPlaceholderText(QStringLiteral("e.g. 192.168.1.100"));
    ipField_->setMinimumHeight(40);
    net->addWidget(ipField_);
    auto* portLabel = new PlainLabel(QStringLiteral("Port (default 9100)"), networkCard);
    net->addWidget(portLabel);
    // The default port stands here until load puts the saved one in its place; without preferences
    // it simply stays.
    portField_ = new QLineEdit(QString::number(ThermalPrinterService::defaultPort), networkCard);
    portField_->setObjectName(QStringLiteral("printerPortField"));
    portField_->setMinimumHeight(40);
    net->addWidget(portField_);
    auto* netButtons = new QHBoxLayout;
    netButtons->setSpacing(12);
    auto* save = new QPushButton(QStringLiteral("Save"), networkCard);
    save->setObjectName(QStringLiteral("saveNetworkButton"));
    save->setProperty("variant", QStringLiteral("outlined"));
    save->setCursor(Qt::PointingHandCursor);
    save->setMinimumHeight(40);
    connect(save, &QPushButton::clicked, this, &GlobalPrinterSetupScreen::saveNetwork);
    saveAndTest_ = new QPushButton(kSaveAndTestLabel, networkCard);
    saveAndTest_->setObjectName(QStringLiteral("saveAndTestButton"));
    saveAndTest_->setIcon(MaterialIcon::themed(kPrinter, ThemeInk::onPrimary, 18));
    saveAndTest_->setCursor(Qt::PointingHandCursor);
    saveAndTest_->setMinimumHeight(40);
    connect(saveAndTest_, &QPushButton::clicked, this, [this] {
        if (!printing_)
            startDetached(saveAndTest(), "GlobalPrinterSetupScreen save and test");
    });
    netButtons->addWidget(save, 1);
    netButtons->addWidget(saveAndTest_, 1);
    net->addLayout(netButtons);
    discovery_->addWidget(networkCard);

    column->addWidget(discovery_);
    column->addStretch(1);
    scroll->setWidget(body);
    page->addWidget(scroll, 1);

    // The order matters: load writes to the two text fields, so they must exist, and render then
    // shows the members that load has filled. Neither stores anything, so opening the screen
    // leaves the preferences as they were.
    load();
    render();
}

GlobalPrinterSetupScreen::~GlobalPrinterSetupScreen() = default;

// Makes a framed card and hands its layout back through column, replacing whatever pointer the
// caller passed. The frame belongs to the parent and the layout to the frame, so the caller
// deletes neither.
QFrame* GlobalPrinterSetupScreen::card(QWidget* parent, QVBoxLayout*& column)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("role", QStringLiteral("card"));
    column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    return frame;
}

void GlobalPrinterSetupScreen::load()
{
    if (!preferences_)
        return;
    const auto read = [this](const char* key) {
        return preferences_->readText(QString::fromLatin1(key), "GlobalPrinterSetupScreen.load");
    };
    bool ok = false;
    const int type = read(ThermalPrinterService::typeKey).value_or(QStringLiteral("0")).toInt(&ok);
    // Keeps the cast within the three types, each of which has a segment and a page: a saved "7"
    // becomes 2, "-1" becomes 0, and text that is not a number gives 0.
    type_ = ConnectionType(ok ? qBound(0, type, 2) : 0);
    paperSize_ = read(ThermalPrinterService::paperSizeKey).value_or(QStringLiteral("58mm"));
    // Name and address stay empty optionals when nothing was saved, which render tells apart from
    // an empty text.
    savedName_ = read(ThermalPrinterService::nameKey);
    savedAddress_ = read(ThermalPrinterService::addressKey);
    ipField_->setText(read(ThermalPrinterService::ipKey).value_or(QString()));
    portField_->setText(read(ThermalPrinterService::portKey).value_or(QString::number(ThermalPrinterService::defaultPort)));
}

// Stores the current members, so they must be set before the call. The name and address are
// written only when given, so a change of type or paper leaves the saved printer's name and target
// alone. The IP and port are written only for the network type, so switching to Bluetooth or USB
// keeps the last ones stored.
void GlobalPrinterSetupScreen::persist(const std::optional<QString>& name, const std::optional<QString>& address)
{
    if (!preferences_)
        return;
    const char* method = "GlobalPrinterSetupScreen.persist";
    preferences_->writeText(QString::fromLatin1(ThermalPrinterService::typeKey), QString::number(int(type_)), method);
    preferences_->writeText(QString::fromLatin1(ThermalPrinterService::paperSizeKey), paperSize_, method);
    if (name)
        preferences_->writeText(QString::fromLatin1(ThermalPrinterService::nameKey), *name, method);
    if (address)
        preferences_->writeText(QString::fromLatin1(ThermalPrinterService::addressKey), *address, method);
    if (type_ == ConnectionType::network) {
        preferences_->writeText(QString::fromLatin1(ThermalPrinterService::ipKey), ipField_->text().trimmed(), method);
        // The port is stored as typed, without a check. Readers pass it through portFromText,
        // which turns unusable text into 9100.
        preferences_->writeText(QString::fromLatin1(ThermalPrinterService::portKey), portField_->text().trimmed(), method);
    }
}

// Stores a printer and shows it on the card at once; only the message waits for the write. `saved`
// replaces the usual success text, while a failed write has its own fixed text.
void GlobalPrinterSetupScreen::savePrinterConfig(const QString& name, const QString& address,
                                                 std::optional<QString> saved)
{
    persist(name, address);
    savedName_ = name;
    savedAddress_ = address;
    render();
    startDetached(tellWhenWritten(saved.value_or(QStringLiteral("Saved default printer: ") + name)),
                  "GlobalPrinterSetupScreen.save");
}

// The text is taken by value because the coroutine may still be suspended when the caller's string
// is gone.
QCoro::Task<void> GlobalPrinterSetupScreen::tellWhenWritten(QString saved)
{
    QPointer<GlobalPrinterSetupScreen> self(this);
    bool written = false;
    // With no preferences nothing was stored, so written stays false and the failure message is
    // shown.
    if (AppPreferences* preferences = preferences_)
        written = co_await preferences->written();
    // The screen may have been closed during the wait, and the message needs it as its parent.
    if (!self)
        co_return;
    if (written)
        toast(saved, true);
    else
        toast(QStringLiteral("The printer could not be saved on this computer."), false);
}

void GlobalPrinterSetupScreen::toast(const QString& text, bool success)
{
    showSnackBar(this, text, success ? snackColors::success() : snackColors::failure());
}

void GlobalPrinterSetupScreen::chooseConnectionType(ConnectionType type)
{
    // Set before persist and render, since both read it. Choosing the network type also stores
    // what the IP and port fields hold at that moment.
    type_ = type;
    persist();
    render();
    if (type == ConnectionType::bluetooth && paired_.empty())
        startDetached(scanBluetooth(), "GlobalPrinterSetupScreen scan");
}

// The text must be exactly "58mm" or "80mm": render compares all of it to pick the radio button,
// and the service looks for the 58 in the stored value.
void GlobalPrinterSetupScreen::choosePaperSize(const QString& size)
{
    paperSize_ = size;
    persist();
    render();
}

void GlobalPrinterSetupScreen::saveNetwork()
{
    const QString address = ipField_->text().trimmed();
    const quint16 port = ThermalPrinterService::portFromText(portField_->text());
    if (address.isEmpty()) {
        toast(QStringLiteral("Enter the printer IP address."), false);
        return;
    }
    // Saves the target with the port that will be used, so an empty port field gives an address
    // ending in ":9100". The button sits on the network page, which shows only while type_ is
    // network, and that is why persist stores the IP and port fields too.
    savePrinterConfig(QStringLiteral("Network printer (") + address + u')', address + u':' + QString::number(port));
}

QCoro::Task<void> GlobalPrinterSetupScreen::saveAndTest()
{
    QPointer<GlobalPrinterSetupScreen> self(this);
    saveNetwork();
    // The choice is said saved once it is on disk; the test's outcome is told after that.
    if (AppPreferences* preferences = preferences_)
        co_await preferences->written();
    // Checked after the wait because testPrint uses the screen's members from its first lines.
    if (self)
        co_await testPrint();
}

QCoro::Task<void> GlobalPrinterSetupScreen::testPrint()
{
    QPointer<GlobalPrinterSetupScreen> guard = this;
    // Set before the first wait, so that render disables both test buttons while the ticket is on
    // its way.
    printing_ = true;
    render();
    // The service lives in this frame: the test goes on (and ends) even when the screen closes meanwhile.
    ThermalPrinterService service(preferences_, channel_);
    bool printed = false;
    try {
        // A network test uses the text now in the fields, saved or not. USB takes the same path as
        // Bluetooth, through the channel.
        if (type_ == ConnectionType::network) {
            const QString host = ipField_->text().trimmed();
            const int port = ThermalPrinterService::portFromText(portField_->text());
            printed = co_await service.testNetworkPrint(host, port);
        } else {
            printed = co_await service.testBluetoothPrint();
        }
    } catch (...) {
        // printing_ has to be cleared on a throw as well, or both test buttons would stay
        // disabled. The exception then goes on to whoever awaits or started the test.
        if (guard) {
            printing_ = false;
            render();
        }
        throw;
    }
    // When the screen has closed, the outcome is told to nobody and no member is touched.
    if (!guard)
        co_return;
    toast(printed ? QStringLiteral("Test ticket sent to the printer.")
                  : QStringLiteral("Could not print. Check power, paper and the connection."),
          printed);
    printing_ = false;
    render();
}

// Records USB as the printer under a fixed name and target. The third argument replaces the usual
// saved message with advice about the cable.
void GlobalPrinterSetupScreen::detectUsb()
{
    savePrinterConfig(QStringLiteral("USB / OTG thermal printer"), QStringLiteral("usb"),
                      QStringLiteral("USB selected. Connect the printer by cable; if it is not detected, use its "
                                     "Bluetooth or LAN/WiFi interface instead."));
}

QCoro::Task<void> GlobalPrinterSetupScreen::scanBluetooth()
{
    if (scanning_)
        co_return;
    scanning_ = true;
    render();
    // Desktop systems pair printers in their own settings, and the channel reaches the saved device address;
    // there is no list of paired printers to read here.
    paired_.clear();
    // Cleared before render, which shows the empty card and enables the Re-scan button only when
    // no scan is running.
    scanning_ = false;
    render();
    co_return;
}

// Sets the widgets from the members and may be called any number of times, since it stores nothing
// and starts nothing. Code that changes type_, paperSize_, the saved printer, printing_ or
// scanning_ has to call it for the change to show.
void GlobalPrinterSetupScreen::render()
{
    if (QAbstractButton* segment = segments_->button(int(type_)))
        segment->setChecked(true);
    paper58_->setChecked(paperSize_ == u"58mm");
    // Qt ignores unchecking the checked button of an exclusive pair; checking the other one is
    // what clears it. Going from 58 to 80 mm, this line therefore does both. A saved size that is
    // neither text leaves both unchecked when the screen opens.
    paper80_->setChecked(paperSize_ == u"80mm");

    activeCard_->setVisible(savedName_.has_value());
    if (savedName_) {
        activeName_->setText(*savedName_);
        // After choosing USB on 58 mm paper this reads "Target: usb" followed by "58mm". "Active"
        // takes the address's place when only a name was stored.
        activeTarget_->setText(QStringLiteral("Target: ") + savedAddress_.value_or(QStringLiteral("Active"))
                               + QStringLiteral("  \u00B7  ") + paperSize_);
    }
    testPrint_->setText(printing_ ? kPrintingLabel : QStringLiteral("Test Print"));
    testPrint_->setEnabled(!printing_);
    saveAndTest_->setText(printing_ ? kPrintingLabel : kSaveAndTestLabel);
    saveAndTest_->setEnabled(!printing_);

    // The type's number is the page index, so the pages must be added as Bluetooth 0, USB 1 and
    // network 2.
    discovery_->setCurrentIndex(int(type_));
    discovery_->setProperty("connectionType", typeName(type_));
    rescan_->setText(scanning_ ? QStringLiteral("Scanning\u2026") : QStringLiteral("Re-scan"));
    rescan_->setEnabled(!scanning_);
    pairedEmpty_->setVisible(!scanning_ && paired_.empty());
    // The rows are built anew on each call, so without clearing first every render would add them
    // again.
    clearLayout(pairedList_);
    for (const PairedPrinter& printer : paired_) {
        // An empty savedAddress_ equals no address, so no row gets the check mark before a printer
        // is saved. The label starts without a parent, and adding it to the layout gives it one.
        auto* row = new PlainLabel(printer.name + (savedAddress_ == printer.address ? QStringLiteral("  \u2713") : QString()));
        row->setProperty("role", QStringLiteral("card"));
        pairedList_->addWidget(row);
    }
}
