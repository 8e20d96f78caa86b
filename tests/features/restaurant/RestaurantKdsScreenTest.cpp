/*
 * Drives the kitchen display screen as a cook would, with mouse clicks in a shown window, against
 * the demo server. The fixture opens the screen with a replaceable clock and sound player, finds
 * widgets by object name, and reads back the status requests the server received. Two sources of
 * time work side by side: the manual tickers fire timers, while the `now` member is what the
 * screen reads as the time of day. Clicks are answered asynchronously, so most results are waited
 * for rather than read at once.
 */
#include "support/AuthScreenFixture.h"
#include "support/ManualTickers.h"
#include "support/PrinterSink.h"
#include "support/Screenshots.h"

#include "core/config/AppTheme.h"
#include "core/services/SoundAlertService.h"
#include "core/services/SystemSounds.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/SnackBar.h"
#include "features/printing/ThermalPrinterService.h"
#include "features/restaurant/KitchenDisplayProvider.h"
#include "features/restaurant/KitchenTicketSlip.h"
#include "features/restaurant/screens/RestaurantKdsScreen.h"
#include "features/restaurant/widgets/KdsCountdownBadge.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;

// Counts alerts in an int that belongs to the test, since the object itself is handed over to
// SoundAlertService and out of the test's reach.
class CountingSounds : public SystemSounds {
public:
    explicit CountingSounds(int* alerts) : alerts_(alerts) {}
    void alert() override { ++*alerts_; }
    void click() override {}
    void hapticPulse() override {}

private:
    int* alerts_;
};

// A fixed moment in UTC. Targets are given as offsets from it, which makes every countdown text
// predictable.
const QDateTime kNow(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

class RestaurantKdsScreenTest : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        setToken(demo->issueToken());
        window->show();
        // The window must really be on screen before a test starts: the helpers check isVisible()
        // and send mouse events.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Sounds, style sheet and palette belong to the whole process and would otherwise carry over
    // into the next test.
    void TearDown() override
    {
        SoundAlertService::instance().setSounds(nullptr);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        AuthScreenFixture::TearDown();
    }

    // With recordSounds off the player is left empty, and the screen's sounds then go through
    // SoundAlertService.
    RestaurantKdsScreen* open(bool recordSounds = true)
    {
        std::function<void(const QString&)> play;
        if (recordSounds)
            play = [this](const QString& sound) { played << sound; };
        // The lambda reads the member at every call, so a test moves the screen's time by
        // assigning to `now`.
        screen = new RestaurantKdsScreen(*api, [this] { return now; }, play);
        nav->push(screen);
        // An expectation, because an assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(eventually([&] { return screen->provider()->status() == KitchenBoardStatus::loaded; }));
        return screen;
    }

    // Gives null when the current screen has no such widget, which some tests use to show that a
    // card is gone.
    template <typename T>
    T* find(const QString& name) const
    {
        return screen->findChild<T*>(name);
    }
    // Looks the widget up anew on each poll, as it may not exist yet. After a timeout the result
    // can be null or a widget that is still hidden, so callers must check it.
    template <typename T>
    T* waitFor(const QString& name) const
    {
        T* found = nullptr;
        eventually([&] { return (found = find<T>(name)) != nullptr && found->isVisible(); });
        return found;
    }
    // A missing button fails here instead of crashing, but only this helper is left; the test goes
    // on.
    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The bodies of all status changes sent for one ticket, in the order they arrived; empty if
    // there were none.
    std::vector<std::string> statusBodies(const QString& id) const
    {
        std::vector<std::string> out;
        for (const RecordedRequest& r : server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/kot/%1/status").arg(id)))
            out.push_back(json::write(r.jsonBody()));
        return out;
    }
    // Returns a reference into the demo's own data, so a change made through it alters what the
    // server says next. Ids are compared as text, whether the JSON holds a number or a string.
    json::Object& demoTicket(const QString& id)
    {
        for (json::Value& t : demo->kitchenTickets())
            if (json::textForm(t.as_object().at("id")) == id)
                return t.as_object();
        ADD_FAILURE() << "no ticket " << id.toStdString();
        // Something valid to refer to after the failure has been recorded; changes to it reach no
        // ticket.
        static json::Object none;
        return none;
    }
    // Searches every top-level window, as the dialog need not be a child of the screen. Hidden
    // dialogs are passed over.
    static ConfirmDialog* visibleDialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = top->findChild<ConfirmDialog*>(QStringLiteral("confirmDialog")); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Waits, then looks again for the result, which is null if no dialog appeared in time.
    static ConfirmDialog* openDialog()
    {
        eventually([] { return visibleDialog() != nullptr; });
        return visibleDialog();
    }
    QString snack() const
    {
        SnackBar* bar = SnackBar::of(window.get());
        return bar ? bar->text() : QString();
    }

    ManualTickers clock;
    // Independent of the clock above: advancing the tickers does not change it, so a test of a
    // countdown has to move both.
    QDateTime now = kNow;
    // Each open() replaces it, and find() looks only in the latest one.
    RestaurantKdsScreen* screen = nullptr;
    QStringList played;
};

// Without a target the key is left out altogether. The time is written in whole seconds, which is
// enough for the offsets used here.
json::Object scriptedTicket(int id, const char* status, int elapsed, std::optional<QDateTime> target = std::nullopt)
{
    json::Object t{{"id", id}, {"kot_number", json::str(QStringLiteral("KOT-%1").arg(id))}, {"table_name", "T1"},
                   {"status", status}, {"elapsed_minutes", elapsed},
                   {"items", json::Array{json::Object{{"name", "Rice"}, {"price", 4}, {"quantity", 1.5}}}}};
    if (target)
        t["target_completion_at"] = json::str(target->toString(Qt::ISODate));
    return t;
}

TEST_F(RestaurantKdsScreenTest, CardsChipsAndCountdowns)
{
    // Its target lies 125 s in the past, which the badge must show as 2m 5s overdue. With no table
    // name, the service label stands in for the table too.
    json::Object takeaway = scriptedTicket(2, "pending", 15, kNow.addSecs(-125));
    takeaway.erase("table_name");
    takeaway["service_type"] = "takeaway";
    // The cancelled ticket gets no card and is not counted, so three tickets give "Pending (2)".
    demo->scriptKotAnswers({json::Object{{"tickets", json::Array{scriptedTicket(1, "pending", 14, kNow.addSecs(45)),
                                                                takeaway, scriptedTicket(3, "cancelled", 2)}}}});
    open();
    // Service types by their labels, never the server's codes.
    const auto where = [this](const char* id) {
        const QLabel* label = find<QLabel>(QStringLiteral("kotWhere_") + QLatin1String(id));
        return label ? label->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(where("1"), QStringLiteral("T1 \u00B7 Dine-In"));
    EXPECT_EQ(where("2"), QStringLiteral("Takeaway \u00B7 Takeaway"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kdsSectionPending"))->text(), QStringLiteral("Pending (2)"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kdsSectionPreparing"))->text(), QStringLiteral("Preparing (0)"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kdsSectionPreparingEmpty"))->text(), QStringLiteral("Nothing here."));
    EXPECT_EQ(find<QWidget>(QStringLiteral("kotCard_3")), nullptr);
    // 14 minutes with the target still ahead is grey; 15 minutes with the target passed is red.
    EXPECT_EQ(find<QLabel>(QStringLiteral("kotElapsed_1"))->property("tone").toString(), QStringLiteral("grey"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kotElapsed_2"))->property("tone").toString(), QStringLiteral("red"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kotCountdown_1"))->text(), QStringLiteral("\U0001F3AF Due in 45s"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("kotCountdown_2"))->text(), QStringLiteral("\u26A0\uFE0F Overdue by 2m 5s"));
    EXPECT_EQ(find<QToolButton>(QStringLiteral("kotPrint_1"))->toolTip(), QStringLiteral("Print KOT"));

    // The badges read the clock every second.
    now = kNow.addSecs(46);
    clock.advance(1000);
    EXPECT_EQ(find<QLabel>(QStringLiteral("kotCountdown_1"))->text(), QStringLiteral("\u26A0\uFE0F Overdue by 1s"));
    // Exactly on the target still counts as due, not as overdue.
    EXPECT_EQ(KdsCountdownBadge::text(kNow, kNow), QStringLiteral("\U0001F3AF Due in 0s"));
    EXPECT_EQ(KdsCountdownBadge::duration(61), QStringLiteral("1m 1s"));
    EXPECT_EQ(KdsCountdownBadge::duration(180), QStringLiteral("3m 0s"));
}

TEST_F(RestaurantKdsScreenTest, AdvanceAndCancel)
{
    open();
    // Tickets 41, 42 and 43 come from the demo tenant's own data.
    click(find<QPushButton>(QStringLiteral("kotAdvance_41")));
    ASSERT_TRUE(eventually([&] { return statusBodies(QStringLiteral("41")).size() == 1; }));
    EXPECT_EQ(statusBodies(QStringLiteral("41"))[0], R"({"status":"preparing"})");
    // The silent reload after it moves the card to the next section.
    ASSERT_TRUE(eventually([&] { return find<QLabel>(QStringLiteral("kdsSectionPreparing"))->text() == u"Preparing (2)"; }));

    click(find<QPushButton>(QStringLiteral("kotCancel_43")));
    ConfirmDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("confirmDialogTitle"))->text(), QStringLiteral("Cancel KOT-43?"));
    auto* no = dialog->findChild<QPushButton*>(QStringLiteral("confirmDialogCancel"));
    EXPECT_EQ(no->text(), QStringLiteral("No"));
    click(no);
    // The first dialog has to be gone before the second is opened, or openDialog() could return
    // the old one.
    ASSERT_TRUE(eventually([&] { return visibleDialog() == nullptr; }));
    // Time for a request sent by mistake to arrive; otherwise the empty list would prove little.
    QTest::qWait(50);
    EXPECT_TRUE(statusBodies(QStringLiteral("43")).empty());

    click(find<QPushButton>(QStringLiteral("kotCancel_43")));
    ConfirmDialog* again = openDialog();
    ASSERT_NE(again, nullptr);
    auto* yes = again->findChild<QPushButton*>(QStringLiteral("confirmDialogConfirm"));
    EXPECT_EQ(yes->text(), QStringLiteral("Yes, Cancel"));
    click(yes);
    ASSERT_TRUE(eventually([&] { return statusBodies(QStringLiteral("43")).size() == 1; }));
    EXPECT_EQ(statusBodies(QStringLiteral("43"))[0], R"({"status":"cancelled"})");
    // The cancelled ticket leaves the screen once the following reload has been processed.
    EXPECT_TRUE(eventually([&] { return find<QWidget>(QStringLiteral("kotCard_43")) == nullptr; }));

    // A refused step shows the server's message.
    demoTicket(QStringLiteral("42"))["status"] = "served";
    // The status was changed on the server only. The screen has not reloaded and still offers the
    // old step, which the server then refuses.
    click(find<QPushButton>(QStringLiteral("kotAdvance_42")));
    EXPECT_TRUE(eventually([&] { return snack().contains(QStringLiteral("cannot move")); }));
}

// The whole path on the demo tenant: a ticket arrives and chimes, is prepared, made ready and printed to the
// network printer with the slip's bytes.
TEST_F(RestaurantKdsScreenTest, NewTicketFromArrivalToPrint)
{
    int alerts = 0;
    // Set before the screen opens, so that its very first answer would be counted if it chimed.
    SoundAlertService::instance().setSounds(std::make_unique<CountingSounds>(&alerts));
    PrinterSink sink;
    prefs->writeText(QString::fromLatin1(ThermalPrinterService::typeKey), QStringLiteral("2"));
    prefs->writeText(QString::fromLatin1(ThermalPrinterService::ipKey), QStringLiteral("127.0.0.1"));
    // The sink stands in for the network printer on this machine, and the settings point the
    // service at whatever port it listens on.
    prefs->writeText(QString::fromLatin1(ThermalPrinterService::portKey), QString::number(sink.port()));
    prefs->writeText(QString::fromLatin1(ThermalPrinterService::paperSizeKey), QStringLiteral("80mm"));
    // No recording player here: the chime has to travel the real way to the counter.
    open(false);
    EXPECT_EQ(alerts, 0);

    json::Array items{json::Object{{"name", "Paneer Tikka"}, {"price", 9.5}, {"quantity", 2}, {"spice_level", "Medium"}}};
    // The demo chooses the id, and the names of the card's buttons are built from it.
    const QString id = json::textForm(demo->addKitchenTicket(QStringLiteral("T9"), items).at("id"));
    clock.advance(KitchenDisplayProvider::reloadPeriodMs);
    QPushButton* start = waitFor<QPushButton>(QStringLiteral("kotAdvance_") + id);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Start Preparing"));
    EXPECT_TRUE(eventually([&] { return alerts == 2; })); // "alarm": two alerts
    // Leaves room for a third alert, which would show that the chime went on too long.
    QTest::qWait(250);
    EXPECT_EQ(alerts, 2);

    click(start);
    QPushButton* ready = nullptr;
    // The button is looked up again on every poll, because the earlier pointer may not survive the
    // reload. Its text tells when the new status has reached the card.
    ASSERT_TRUE(eventually([&] { return (ready = find<QPushButton>(QStringLiteral("kotAdvance_") + id)) && ready->text() == u"Mark Ready"; }));
    click(ready);
    ASSERT_TRUE(eventually([&] {
        QPushButton* served = find<QPushButton>(QStringLiteral("kotAdvance_") + id);
        return served && served->text() == u"Mark Served";
    }));
    // Two clicks, two requests: no step is skipped or sent twice.
    EXPECT_EQ(statusBodies(id), (std::vector<std::string>{R"({"status":"preparing"})", R"({"status":"ready"})"}));

    click(find<QToolButton>(QStringLiteral("kotPrint_") + id));
    ASSERT_TRUE(eventually([&] { return sink.tickets.size() == 1; }));
    // Read from the demo after the status changes, so the expected slip is built from the same
    // ticket the server holds now.
    const KitchenTicketModel ticket = KitchenTicketModel::fromJson(demoTicket(id));
    ThermalPrinterService printer(prefs.get());
    // The expected bytes come from a service on the same preferences, so paper size and other
    // settings match.
    EXPECT_EQ(sink.tickets[0], printer.buildTokenTicketBytes(QStringLiteral("KITCHEN ORDER TICKET"),
                                                             KitchenTicketSlip::lines(ticket), ticket.kotNumber));
    // Checked as plain text as well, since the comparison above has the slip's own code on both
    // sides and would miss a mistake common to both.
    EXPECT_TRUE(sink.tickets[0].contains("2 x Paneer Tikka\n   - Spice: Medium\n"));
    EXPECT_TRUE(eventually([&] { return snack() == ticket.kotNumber + QStringLiteral(" sent to the kitchen printer."); }));
}

TEST_F(RestaurantKdsScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Set before the first load, so that every picture is taken with a ringing ticket in the data.
    demo->kitchenTickets()[1].as_object()["is_alarm_active"] = true;
    const QColor primary(QRgb(0xFF7CC518));
    for (const bool dark : {false, true}) {
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
        // A process-wide pointer to the fixture's theme, which is why it is cleared at the end of
        // the test.
        ThemeProvider::setCurrent(theme.get());
        theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
        // Two themes at two sizes make four pictures, with names such as "kds-1280x800-dark".
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            now = QDateTime::currentDateTimeUtc();
            open();
            // Lets the window finish laying out and painting before it is saved.
            QTest::qWait(200);
            screenshots::save(window.get(), QStringLiteral("kds-%1x%2-%3").arg(size.width()).arg(size.height())
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            // Takes the screen off again and handles the pending events, so that the next round
            // opens on a clean navigator.
            nav->pop();
            QApplication::processEvents();
        }
    }
    ThemeProvider::setCurrent(nullptr);
}

} // namespace
