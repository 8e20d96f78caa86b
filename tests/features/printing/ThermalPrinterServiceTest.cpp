/*
 * Pins the printer service down to its bytes, and then checks where those bytes go and which
 * result the caller gets. Expected tickets are put together from the hand-written commands of the
 * support header, and a fixed clock makes them repeatable. Saved preferences choose the paper
 * width and the route: a local sink stands for the network printer, a recording channel for
 * Bluetooth. Printing is asynchronous, so blockingWait fetches the sender's result, while arrival
 * at the sink is waited for separately.
 */
#include "PrinterTestSupport.h"
#include "support/Eventually.h"
#include "support/PrinterSink.h"
#include "support/RecordingPrinterChannel.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/BlockingWait.h"
#include "features/printing/EscPosBuilder.h"
#include "features/printing/ThermalPrinterService.h"
#include "features/restaurant/KitchenTicketSlip.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printer_bytes;

namespace {

// Services made by the fixture point to its store and share its channel, so both must be set up
// before service() is called.
class ThermalPrinterServiceTest : public ::testing::Test {
protected:
    void SetUp() override { prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini"))); }

    void set(const char* key, const QString& value) { prefs->writeText(QString::fromLatin1(key), value); }

    // Builds a new service on every call. Settings and the channel's state live outside it, so a
    // test can change them between two calls and the counters carry on.
    ThermalPrinterService service()
    {
        return ThermalPrinterService(prefs.get(), channel, [] { return fixedTime(); });
    }

    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    std::shared_ptr<RecordingPrinterChannel> channel = std::make_shared<RecordingPrinterChannel>();
};

// The whole stream of both test tickets, byte for byte.
TEST_F(ThermalPrinterServiceTest, TestTicketsAreByteExactOnBothPapers)
{
    // The width changes two things on the ticket: the rule is 32 dashes on 58mm and 48 on 80mm,
    // and the paper line names the size.
    for (const bool narrow : {true, false}) {
        set(ThermalPrinterService::paperSizeKey, narrow ? QStringLiteral("58mm") : QStringLiteral("80mm"));
        // The order of commands matters, since a printer mode lasts until it is changed: large
        // covers the title alone, and bold stays on through the second line until boldOff comes
        // before the rule.
        const QByteArray expected = reset + centre + boldOn + large + line("Merka Sales CRM & Inventory")
                                    + normal + line("Printer Test")
                                    + left + boldOff + line(QByteArray(narrow ? 32 : 48, '-'))
                                    + line(narrow ? "Paper: 58mm (2 inch)" : "Paper: 80mm (3 inch)")
                                    + line("Link : 10.0.0.7:9100")
                                    + line("Time : 2026-03-07T19:05:09.123")
                                    + line("Alignment check |....|....|....|....|")
                                    + feed2
                                    + centre + line("If you can read this, printing works.")
                                    + feed2 + cut;
        // Compared as spaced hex, so that a failure shows readable byte pairs instead of raw
        // control codes.
        EXPECT_EQ(service().buildTestTicketBytes(QStringLiteral("Link : 10.0.0.7:9100")).toHex(' '), expected.toHex(' '))
            << (narrow ? "58mm" : "80mm");
    }
    // Without a link text the line is left out.
    EXPECT_FALSE(service().buildTestTicketBytes(QString()).contains("Link"));
}

TEST_F(ThermalPrinterServiceTest, TokenTicketLayout)
{
    set(ThermalPrinterService::paperSizeKey, QStringLiteral("58mm"));
    // The empty text and the one made of two spaces each become a one-line feed, while the indent
    // of the last line must survive, because it marks a modifier below its dish.
    const QStringList lines{QStringLiteral("Table: T4"), QString(), QStringLiteral("  "), QStringLiteral("   - Large")};
    // Both tickets below share everything after the token, so they differ in the header line
    // alone.
    const QByteArray body = left + boldOff + normal + line(QByteArray(32, '-')) + line("Table: T4") + feed1 + feed1
                            + line("   - Large") + feed2 + cut;
    EXPECT_EQ(service().buildTokenTicketBytes(QStringLiteral("KITCHEN ORDER TICKET"), lines, QStringLiteral("KOT-41")).toHex(' '),
              (reset + centre + boldOn + line("KITCHEN ORDER TICKET") + large + line("KOT-41") + body).toHex(' '));
    // An empty header: the ticket starts with the big token.
    EXPECT_EQ(service().buildTokenTicketBytes(QString(), lines, QStringLiteral("KOT-41")).toHex(' '),
              (reset + centre + boldOn + large + line("KOT-41") + body).toHex(' '));
}

TEST_F(ThermalPrinterServiceTest, CharactersLatin1LacksNeverFail)
{
    // Look-alikes are replaced first: curly quote and acute accent become ', the closing guillemet
    // ", the bullet a full stop, both dashes a hyphen and the rupee sign the two letters Rs. The é
    // exists in Latin-1 and stays. The emoji takes two UTF-16 units but must give one question
    // mark, as the Chinese character does.
    const QString text = QStringLiteral("\u2019\u00B4\u00BB\u2022\u2014\u2013\u20B9 caf\u00E9 \U0001F354 \u4E2D");
    EXPECT_EQ(EscPosBuilder::encode(text), QByteArray("''\".--Rs caf\xE9 ? ?"));
}

// A product name or note holding ESC p (the cash drawer), GS V (a cut) or a code-page switch prints as text:
// the ticket's only control bytes are the builder's own commands.
TEST_F(ThermalPrinterServiceTest, TextsCarryNoControlBytesIntoTheTicket)
{
    // Collects 0x00 to 0x1F and 0x7F to 0x9F, 32 and 33 characters, which are the control codes of
    // Latin-1.
    QString every;
    for (char16_t c = 0; c < 0x20; ++c)
        every += QChar(c);
    for (char16_t c = 0x7F; c <= 0x9F; ++c)
        every += QChar(c);
    const QByteArray encoded = EscPosBuilder::encode(every);
    // One byte per character lets the loop pair them by index; with another length the comparisons
    // would be shifted, so the test stops here.
    ASSERT_EQ(encoded.size(), every.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char16_t c = every[i].unicode();
        // Controls that stand for white space or a line break become a space, so words stay apart
        // and a text cannot start a new line. The others become a visible question mark.
        const bool gap = c == u'\t' || c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == 0x85;
        EXPECT_EQ(encoded[i], gap ? ' ' : '?') << "U+" << QString::number(c, 16).toStdString();
    }
    // Printable Latin-1 stays as it is, the no-break space included.
    EXPECT_EQ(EscPosBuilder::encode(QStringLiteral("A~\u00A0\u00A1\u00FF")), QByteArray("A~\xA0\xA1\xFF"));

    set(ThermalPrinterService::paperSizeKey, QStringLiteral("58mm"));
    // QStringLiteral takes its length from the literal itself, so the zero in the middle does not
    // end the text.
    const QString drawer = QStringLiteral("Burger\x1Bp\x00\x19\xFA");
    const QString cutter = QStringLiteral("note\x1DV0\x1Bt\x10\nmore");
    const QByteArray ticket =
        service().buildTokenTicketBytes(QStringLiteral("KITCHEN\x1B@"), {drawer, cutter}, QStringLiteral("K\x07"));
    // In the first line ESC, the zero and 0x19 turn into question marks, while p and 0xFA are
    // printable and stay, which makes 11 bytes. The length is given so that it does not depend on
    // a terminator. In the second line the line feed before "more" becomes a space.
    const QByteArray expected = reset + centre + boldOn + line("KITCHEN?@") + large + line("K?") + left + boldOff
                                + normal + line(QByteArray(32, '-')) + line(QByteArray("Burger?p??\xFA", 11))
                                + line("note?V0?t? more") + feed2 + cut;
    EXPECT_EQ(ticket.toHex(' '), expected.toHex(' '));
}

// A kitchen ticket is made of the shop's and the guests' texts: a table number, a dish, a modifier or a note
// holding ESC p (the cash drawer), GS V (a cut) or ESC @ prints as text, and the printer only gets the
// builder's own commands.
TEST_F(ThermalPrinterServiceTest, AKitchenTicketOfHostileTextsPrintsThemAsText)
{
    set(ThermalPrinterService::paperSizeKey, QStringLiteral("58mm"));
    const KitchenTicketModel ticket = KitchenTicketModel::fromJson(json::parse(std::string_view(R"({
        "id": 7, "kot_number": "KOT\u001bp\u00007", "table_name": "T4\u001bp\u0000\u0019\u00fa",
        "service_type": "dine_in", "kitchen_notes": "line1\nline2\u001dV0",
        "items": [{"name": "Soup\u001dV0", "price": 4, "quantity": 1.0, "modifiers": [{"name": "extra\u001b@"}],
                   "note": "hot\u001bt\u0010"}]})")));
    const QByteArray bytes = service().buildTokenTicketBytes(QString::fromLatin1(KitchenTicketSlip::printHeader),
                                                             KitchenTicketSlip::lines(ticket), ticket.kotNumber);
    // Traced for the number: KOT, ESC, p, zero, 7 comes out as KOT?p?7. The table line has 14
    // bytes, its last one the printable 0xFA. The single feeds separate the table details, the
    // dishes and the note, and the line break inside the note is printed as a space.
    const QByteArray expected = reset + centre + boldOn + line("KITCHEN ORDER TICKET") + large + line("KOT?p?7")
                                + left + boldOff + normal + line(QByteArray(32, '-'))
                                + line(QByteArray("Table: T4?p??\xFA", 14)) + line("Service: Dine-In") + feed1
                                + line("1 x Soup?V0") + line("   + extra?@") + line("   * hot?t?") + feed1
                                + line("Note: line1 line2?V0") + feed2 + cut;
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST_F(ThermalPrinterServiceTest, PaperSizeFromSettings)
{
    // Case and trailing text do not matter, so "58MM roll" still means 58mm. A missing or unknown
    // value falls back to 80mm.
    const struct {
        std::optional<QString> saved;
        EscPosBuilder::Paper paper;
    } cases[] = {
        {QStringLiteral("58mm"), EscPosBuilder::Paper::mm58},    {QStringLiteral("58MM roll"), EscPosBuilder::Paper::mm58},
        {QStringLiteral("80mm"), EscPosBuilder::Paper::mm80},    {std::nullopt, EscPosBuilder::Paper::mm80},
        {QStringLiteral("wide"), EscPosBuilder::Paper::mm80},
    };
    for (const auto& c : cases) {
        // The store keeps its value from one round to the next, so the absent case has to remove
        // what the round before has saved.
        if (c.saved)
            set(ThermalPrinterService::paperSizeKey, *c.saved);
        else
            prefs->remove(QString::fromLatin1(ThermalPrinterService::paperSizeKey));
        EXPECT_EQ(service().savedPaperSize(), c.paper) << c.saved.value_or(QStringLiteral("<absent>")).toStdString();
    }
    // With a failing store the service still answers, with the default width and no address,
    // instead of passing the error on.
    prefs->setFailing(true);
    EXPECT_EQ(service().savedPaperSize(), EscPosBuilder::Paper::mm80);
    EXPECT_EQ(service().savedDeviceAddress(), std::nullopt);
}

TEST_F(ThermalPrinterServiceTest, NetworkTestReachesTheSinkExactly)
{
    PrinterSink sink;
    ThermalPrinterService printer = service();
    // The spaces around the host must be gone both for the connection and in the link line of the
    // ticket.
    EXPECT_TRUE(blockingWait(printer.testNetworkPrint(QStringLiteral(" 127.0.0.1 "), sink.port())));
    // A true result speaks for the sending side; the sink may still have to read the data in the
    // event loop.
    ASSERT_TRUE(eventually([&] { return sink.tickets.size() == 1; }));
    EXPECT_EQ(sink.tickets[0],
              printer.buildTestTicketBytes(QStringLiteral("Link : 127.0.0.1:") + QString::number(sink.port())));
}

TEST_F(ThermalPrinterServiceTest, NetworkFailures)
{
    PrinterSink sink;
    ThermalPrinterService printer = service();
    // A blank host fails at once, without a connection.
    EXPECT_FALSE(blockingWait(printer.testNetworkPrint(QStringLiteral("   "), sink.port())));
    // Leaves time for a stray connection to arrive, since a count of zero read at once would prove
    // little.
    QTest::qWait(20);
    EXPECT_EQ(sink.connections, 0);

    // Nobody listening: refused well within the connect bound.
    const quint16 closed = sink.port();
    sink.close();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(blockingWait(printer.testNetworkPrint(QStringLiteral("127.0.0.1"), closed)));
    // The extra second allows for a slow machine on top of the service's own connect limit.
    EXPECT_LT(t.elapsed(), ThermalPrinterService::networkConnectBoundMs + 1000);
}

TEST_F(ThermalPrinterServiceTest, TokenGoesToTheSavedNetworkPrinter)
{
    PrinterSink sink;
    set(ThermalPrinterService::typeKey, QStringLiteral("2"));
    set(ThermalPrinterService::ipKey, QStringLiteral("127.0.0.1"));
    set(ThermalPrinterService::portKey, QString::number(sink.port()));
    // The type 2 selects the network route, and the target comes from the IP and port keys: the
    // combined address key is not set here.
    ThermalPrinterService printer = service();
    const QStringList lines{QStringLiteral("1 x Rice")};
    EXPECT_TRUE(blockingWait(printer.printToken(QStringLiteral("KITCHEN ORDER TICKET"), lines, QStringLiteral("K-9"))));
    ASSERT_TRUE(eventually([&] { return sink.tickets.size() == 1; }));
    EXPECT_EQ(sink.tickets[0], printer.buildTokenTicketBytes(QStringLiteral("KITCHEN ORDER TICKET"), lines, QStringLiteral("K-9")));
    // The network route must not also send the ticket over Bluetooth.
    EXPECT_TRUE(channel->written.empty());
}

TEST_F(ThermalPrinterServiceTest, BluetoothConnectAndWrite)
{
    const QStringList lines{QStringLiteral("1 x Rice")};
    // Not connected and no device address: nothing is built or written.
    channel->connected = false;
    EXPECT_FALSE(blockingWait(service().printToken(std::nullopt, lines, QStringLiteral("K-1"))));
    // Without a saved device address one attempt is made and then given up; with one, as below, a
    // second follows.
    EXPECT_EQ(channel->connectCalls, 1);
    EXPECT_TRUE(channel->written.empty());
    EXPECT_FALSE(blockingWait(service().testBluetoothPrint()));

    // With a saved device address the second connect is tried.
    set(ThermalPrinterService::deviceAddressKey, QStringLiteral("00:11:22:33:44:55"));
    // The failed prints above have already counted on this shared channel, so the count starts
    // again for the two attempts expected here.
    channel->connectCalls = 0;
    channel->connectOnSecondTry = true;
    EXPECT_TRUE(blockingWait(service().printToken(std::nullopt, lines, QStringLiteral("K-1"))));
    EXPECT_EQ(channel->connectCalls, 2);
    ASSERT_EQ(channel->written.size(), 1u);
    EXPECT_EQ(channel->written[0], service().buildTokenTicketBytes(std::nullopt, lines, QStringLiteral("K-1")));

    channel->connectOnSecondTry = false;
    // Now the connection stands and the write alone fails. The channel still records what it was
    // handed, so the last entry is the test ticket although the caller gets false.
    channel->connected = true;
    channel->writeSucceeds = false;
    EXPECT_FALSE(blockingWait(service().testBluetoothPrint()));
    EXPECT_EQ(channel->written.back(), service().buildTestTicketBytes(QStringLiteral("Link : Bluetooth")));
}

TEST_F(ThermalPrinterServiceTest, SilentBluetoothWriteIsBounded)
{
    // The write gives no answer at all, neither success nor failure, so just the service's own
    // time limit can end the wait.
    channel->writeHangs = true;
    ThermalPrinterService printer = service();
    // The limit is cut to 50 ms to keep the test short. It must be set before printing starts.
    printer.setWriteBoundMs(50);
    EXPECT_FALSE(blockingWait(printer.testBluetoothPrint()));
    // The ticket was handed over once: running out of time does not lead to a second write, which
    // could print it twice.
    EXPECT_EQ(channel->written.size(), 1u);
}

TEST_F(ThermalPrinterServiceTest, PortText)
{
    EXPECT_EQ(ThermalPrinterService::portFromText(QStringLiteral(" 9101 ")), 9101);
    // Rejected are text, an empty field, 0 and 70000, which lie outside 1 to 65535, and 91.5,
    // which is not a whole number. They give 9100 instead of an error.
    for (const char* bad : {"abc", "", "0", "70000", "91.5"})
        EXPECT_EQ(ThermalPrinterService::portFromText(QString::fromLatin1(bad)), 9100) << bad;
    EXPECT_TRUE(blockingWait(ThermalPrinterService::requestBluetoothPermission()));
}

} // namespace
