/*
 * Builds the sync badge, status bar and sheet as real widgets and checks what they say about the
 * engine's state. A test usually brings the engine into a state through the connectivity object,
 * the server's routes or files written into the database directory, then opens a Page on it and
 * reads the labels by object name. Page and sheet share one engine, so a change there has to reach
 * both while they are open. Tests that must not be disturbed by an automatic run take away the
 * company id or the network before startEngine(). Many also save pictures, and saving checks that
 * the sheet fits its page.
 */
#include "core/services/sync/SyncSummary.h"
#include "core/services/sync/widgets/DesktopStatusBar.h"
#include "core/services/sync/widgets/SyncStatusBadge.h"
#include "core/services/sync/widgets/SyncStatusBar.h"
#include "core/services/sync/widgets/SyncStatusSheet.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"
#include "support/EnglishLeftovers.h"
#include "support/ManualTickers.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SyncEngineFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

template <typename T = QWidget>
T* child(const QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    // A missing widget is noted as a failure here, but the function still returns, as an ASSERT
    // cannot be used where a value is returned. The result may be null, which textOf() and shown()
    // check.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString textOf(const QWidget* parent, const char* name)
{
    const QLabel* label = child<QLabel>(parent, name);
    return label ? label->text() : QString();
}

// isVisibleTo() asks whether the widget would be seen if the parent were, so the answer depends on
// what is hidden between the two and not on the state of the window on the screen.
bool shown(const QWidget* parent, const char* name)
{
    const QWidget* w = child(parent, name);
    return w && w->isVisibleTo(parent);
}

// Finds the sheet that a click has opened, since a click hands back no pointer. The test for
// visibility passes over sheets that were closed but still exist.
SyncStatusSheet* openSheet()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<SyncStatusSheet*>(w); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// A page of the client in miniature: the badge in its app bar and the status bar at its foot.
class Page : public QWidget {
public:
    explicit Page(SyncEngine* engine, QSize size = QSize(1000, 700))
    {
        resize(size);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* appBar = new QHBoxLayout;
        appBar->setContentsMargins(16, 8, 16, 8);
        auto* title = new PlainLabel(QStringLiteral("Dashboard"), this);
        QFont font = title->font();
        font.setPixelSize(20);
        title->setFont(font);
        appBar->addWidget(title, 1);
        badge = new SyncStatusBadge(this, engine);
        appBar->addWidget(badge);
        column->addLayout(appBar);
        column->addStretch(1);
        bar = new SyncStatusBar(this, engine);
        column->addWidget(bar);
        setAutoFillBackground(true);
        // Shown from the start, because the sheet is compared with the page's place on the screen.
        show();
    }
    // Both are children of the page and are deleted with it, so these pointers hold only as long
    // as the page does.
    SyncStatusBadge* badge;
    SyncStatusBar* bar;
};

class SyncStatusWidgetsTest : public SyncEngineFixture {
protected:
    void TearDown() override
    {
        // A sheet is a window of its own and may still be open when a test stops at a failed
        // ASSERT. It is closed here, and the events this causes are handled, before the base class
        // takes down what the sheet shows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SyncStatusSheet*>(w))
                w->close();
        }
        QApplication::processEvents();
        SyncEngineFixture::TearDown();
    }

    // Saves the page and a sheet opened over it as PNGs in the build directory, for a person to look at.
    void snapshot(Page& page, const QString& name)
    {
        const QString dirPath = QApplication::applicationDirPath() + QStringLiteral("/sync-widgets");
        QDir().mkpath(dirPath);
        QApplication::processEvents();
        EXPECT_TRUE(page.grab().save(dirPath + u'/' + name + QStringLiteral("-page.png")));
        // The sheet is opened anew for the picture, so a test closes its own sheet first.
        // expectFits() makes each snapshot a check as well: on an 800 px page the sheet may be 560
        // px high at most.
        SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
        QApplication::processEvents();
        expectFits(sheet, page);
        EXPECT_TRUE(sheet->grab().save(dirPath + u'/' + name + QStringLiteral("-sheet.png")));
        sheet->close();
        QApplication::processEvents();
    }

    // The sheet rests on the page's bottom edge, no taller than 70 % of it.
    static void expectFits(const SyncStatusSheet* sheet, const QWidget& page, bool withinShare = true)
    {
        // The sheet's geometry is in screen coordinates, so the page's corner is mapped to them
        // too. bottom() is one less than top plus height in both rectangles, so the two can be
        // compared directly.
        const QRect area(page.mapToGlobal(QPoint(0, 0)), page.size());
        EXPECT_EQ(sheet->geometry().bottom(), area.bottom()) << "the sheet runs past the window's foot";
        if (withinShare)
            EXPECT_LE(sheet->height(), int(page.height() * 0.7));
        EXPECT_GE(sheet->geometry().top(), area.top());
    }

    // Queues the creation of n customers with the ids c-0, c-1 and so on; a second call starts
    // again at c-0. With a network each queued change can start a run, so the server's routes have
    // to be set before the call.
    void queueChanges(int n)
    {
        for (int i = 0; i < n; ++i)
            run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"),
                                        QStringLiteral("c-%1").arg(i), QStringLiteral("POST"), QStringLiteral("create"),
                                        json::Object{{"name", "Ada"}}));
    }
};

TEST(DesktopStatusBarLabel, SaysSyncedWithTheTimeWhenKnown)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::synced, now.addSecs(-90), now), QStringLiteral("Synced 1m ago"));
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::synced, std::nullopt, now), QStringLiteral("Synced"));
    // These states are given a sync time as well and leave it out of their text; only the synced
    // state uses it.
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::online, now, now), QStringLiteral("Online"));
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::offline, now, now), QStringLiteral("Offline"));
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::syncing, now, now), QStringLiteral("Syncing…"));
    EXPECT_EQ(DesktopStatusBar::stateLabel(SyncState::failed, now, now), QStringLiteral("Sync failed"));
}

// In Arabic every state of the strip, its counts, the time since the last run and its button read in Arabic.
TEST(DesktopStatusBarLabel, EveryStateReadsInArabic)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    // The language belongs to the whole program, so the guard puts the default back however the
    // test ends. Otherwise the tests that compare English texts would fail after this one.
    const auto restore = qScopeGuard([] { AppLocalizations::setCurrent(AppLocalizations()); });
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
    const QStringList english{QStringLiteral("Synced"), QStringLiteral("ago"),       QStringLiteral("just now"),
                              QStringLiteral("Online"), QStringLiteral("Offline"),   QStringLiteral("Syncing"),
                              QStringLiteral("Sync"),   QStringLiteral("attention"), QStringLiteral("pending"),
                              QStringLiteral("conflict")};
    const struct {
        SyncState state;
        qint64 secondsAgo; // -1: never synced
        int pending;
        int conflicts;
        bool attention;
    } cases[] = {
        {SyncState::synced, 20, 0, 0, false},          {SyncState::synced, 21 * 60, 0, 0, false},
        {SyncState::synced, 5 * 3600, 0, 0, false},    {SyncState::synced, 3 * 86400, 0, 0, false},
        {SyncState::synced, -1, 0, 0, false},          {SyncState::online, -1, 0, 0, false},
        {SyncState::offline, -1, 3, 1, false},         {SyncState::offline, -1, 1, 2, false},
        {SyncState::syncing, 60, 2, 0, false},         {SyncState::failed, 60, 0, 0, false},
        {SyncState::synced, 60, 0, 0, true},
    };
    // The strip takes its inputs directly here, so states can be combined freely without an engine
    // being brought into them.
    DesktopStatusBar bar;
    bar.setLayoutDirection(Qt::RightToLeft);
    for (const auto& c : cases) {
        DesktopStatusBar::Inputs inputs;
        inputs.state = c.state;
        inputs.now = now;
        if (c.secondsAgo >= 0)
            inputs.lastSyncedAt = now.addSecs(-c.secondsAgo);
        inputs.pendingCount = c.pending;
        inputs.conflictCount = c.conflicts;
        // The caller supplies the attention text. A dash has no letters, so whatever English is
        // found comes from the strip itself.
        if (c.attention)
            inputs.attention = QStringLiteral("—");
        // While a run is going there is nothing to start, so the callback stays empty for that
        // state.
        if (c.state != SyncState::syncing)
            inputs.onSyncNow = [] {};
        bar.setInputs(inputs);
        // The words found are joined into one text and compared with the empty one, so a failure
        // prints the words themselves.
        EXPECT_EQ(englishLeftovers(&bar, english).join(u" | ").toStdString(), "") << int(c.state) << " " << c.secondsAgo;
        for (const int width : {1280, 1024}) {
            bar.resize(width, DesktopStatusBar::height);
            screenshots::save(&bar, QStringLiteral("sync-bar-ar-%1-%2s-%3").arg(int(c.state)).arg(c.secondsAgo).arg(width));
        }
    }
}

// In Arabic, right to left, the strip's error lines and the sync sheet read in Arabic: after a run whose
// offline changes and sale the server refused, whose pull failed on the server's side, with a change file set
// aside and two conflicts; and after a run without a server. What stays in Latin letters is what the server
// and the files said: its refusal, the conflicting rows, the kept file's path.
TEST_F(SyncStatusWidgetsTest, TheErrorLinesAndTheSheetReadInArabic)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Language and layout direction both belong to the application. The guard resets them even
    // when one of the many ASSERTs below leaves the function early.
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
    });
    const QStringList english{
        QStringLiteral("Offline changes"), QStringLiteral("Sales:"),     QStringLiteral("Sync"),
        QStringLiteral("Catalog"),         QStringLiteral("item(s)"),    QStringLiteral("rejected"),
        QStringLiteral("set aside"),       QStringLiteral("offline file"), QStringLiteral("Conflicts"),
        QStringLiteral("Clear"),           QStringLiteral("Retry"),      QStringLiteral("not available"),
        QStringLiteral("your edit"),       QStringLiteral("your delete"), QStringLiteral("record"),
        QStringLiteral("Could not reach"), QStringLiteral("Needs attention"), QStringLiteral("pending"),
    };
    // Without a full stop: the error line drops the one before each separator.
    const QString refusal = QStringLiteral("The name has already been taken");
    // The engine starts offline so that the queue, the conflicts and the server's answers are all
    // in place before the first run.
    connectivity.kinds = {Connectivity::none};
    startEngine();
    QFile changes(db->directory() + QStringLiteral("/outbox_mutations.json"));
    ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
    // The text breaks off inside the first change, so the file is no readable list. The engine
    // puts it aside under another path, which the sheet later names, and the changes queued next
    // are not lost with it.
    changes.write(R"([{"id":"m-1","payload":)");
    changes.close();
    // These two changes and the sale below are the three items the server refuses, which gives the
    // rejectedCount() of 3.
    queueChanges(2);
    run(engine->queueOfflineSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QStringLiteral("s-1"),
                                 json::Object{{"id", "s-1"}, {"total", 6.0}, {"items", json::Array()}}));
    // One conflict has an entity but no label, the other a label but no entity, so the sheet has
    // to build its rows in both ways.
    run(db->upsertCacheItems(api->cacheBucket(QStringLiteral("sync_conflicts")),
                             json::Array{json::Object{{"id", "product:42"}, {"entity", "product"},
                                                      {"reason", "deleted_offline_kept_on_server"}},
                                         json::Object{{"id", "row:1"}, {"label", "Green Tea"}, {"reason", "edited"}}}));
    // The 422 is a refusal of the items themselves, which are then counted as rejected. The 503 on
    // the pull is a failure of the server and makes the run a failed one. The sheet has to show
    // both.
    server.posRoute("POST", QStringLiteral("/sync-batch"), ServerReply::json(json::Object{{"message", json::str(refusal)}}, 422));
    server.posRoute("POST", QStringLiteral("/sync-push"), ServerReply::json(json::Object{{"message", json::str(refusal)}}, 422));
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"message", "Service Unavailable"}}, 503));
    // Going online starts the run by itself, and waitIdle() lets it end before its results are
    // read.
    connectivity.goOnline();
    waitIdle();
    ASSERT_TRUE(engine->lastRunFailed());
    ASSERT_EQ(engine->rejectedCount(), 3);
    ASSERT_FALSE(engine->keptDamagedFiles().isEmpty());
    ASSERT_EQ(engine->conflictCount(), 2);

    // Texts that may stay in Latin letters: what the server said, what the conflict rows hold and
    // the page's own title. The paths of the kept files are added below, as they are known only
    // after the run.
    QStringList data{refusal, QStringLiteral("product:42"), QStringLiteral("row:1"), QStringLiteral("Green Tea"),
                     QStringLiteral("product"), QStringLiteral("Dashboard")};
    data << engine->keptDamagedFiles();
    // Wide enough for the whole error line: what it cuts off is in its tool tip, which is read as well.
    Page page(engine.get(), QSize(2600, 700));
    // Checks a widget tree twice. The first check looks for the listed English words, the second
    // for Latin letters outside the allowed texts, which also finds words that nobody put on the
    // list.
    const auto walk = [&](QWidget* root, const QString& stage) {
        QApplication::processEvents();
        EXPECT_EQ(englishLeftovers(root, english).join(u" | ").toStdString(), "") << stage.toStdString();
        EXPECT_EQ(latinLeftovers(root, data).join(u" | ").toStdString(), "") << stage.toStdString();
    };
    // Takes pictures in both themes and at two window sizes, 1280 by 800 and 1024 by 720. Without
    // a screenshot directory it returns at once and leaves theme and page alone.
    const auto pictures = [&](const QString& stage) {
        if (screenshots::directory().isEmpty())
            return;
        ThemeProvider theme(*prefs);
        for (const bool dark : {false, true}) {
            applyScreenTheme(&theme, dark);
            for (const int width : {1280, 1024}) {
                page.resize(width, width == 1280 ? 800 : 720);
                SyncStatusSheet* over = showSyncStatusSheet(&page, engine.get());
                QApplication::processEvents();
                const QString name = QStringLiteral("sync_ar_%1_%2_%3").arg(stage, dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(width);
                screenshots::save(&page, name + QStringLiteral("_page"));
                screenshots::save(over, name + QStringLiteral("_sheet"));
                over->close();
            }
        }
        // The theme and the wide page are put back, because the walk that follows needs the whole
        // error line in view again.
        resetScreenTheme();
        page.resize(2600, 700);
    };
    ASSERT_TRUE(shown(page.bar, "syncErrorLabel"));
    walk(&page, QStringLiteral("refused"));
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    ASSERT_TRUE(shown(sheet, "syncSheetRejected"));
    ASSERT_TRUE(shown(sheet, "syncSheetDamagedFiles"));
    ASSERT_TRUE(shown(sheet, "syncSheetConflicts"));
    ASSERT_TRUE(shown(sheet, "syncSheetRetryFailed"));
    walk(sheet, QStringLiteral("refused sheet"));
    sheet->close();
    pictures(QStringLiteral("refused"));

    // Without a server: the strip says offline, the sheet why the change still waits.
    server.stop();
    // Connections kept open from the first run are dropped, so the next request has to connect
    // anew and finds no server.
    api->network().clearConnectionCache();
    // Queued, a change starts a run.
    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-9"),
                                QStringLiteral("POST"), QStringLiteral("create"), json::Object{{"name", "Grace"}}));
    waitIdle();
    ASSERT_TRUE(engine->lastRunFailed());
    // Only c-9 is waiting. The three items refused before count as rejected and no longer as
    // unsynced.
    ASSERT_EQ(engine->unsyncedCount(), 1);
    walk(&page, QStringLiteral("offline"));
    sheet = showSyncStatusSheet(&page, engine.get());
    ASSERT_TRUE(shown(sheet, "syncSheetError"));
    walk(sheet, QStringLiteral("offline sheet"));
    sheet->close();
    pictures(QStringLiteral("offline"));
}

// The strip stays while the pages change: built in English, it reads in Arabic as soon as the window takes
// the new language, as the client switches it, without waiting for its clock.
TEST_F(SyncStatusWidgetsTest, TheStripFollowsALanguageChange)
{
    api->companyId.reset(); // no automatic run
    startEngine();
    Page page(engine.get());
    ASSERT_EQ(child<QPushButton>(page.bar, "syncNowButton")->text(), QStringLiteral("Sync Now"));
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    const auto restore = qScopeGuard([] { AppLocalizations::setCurrent(AppLocalizations()); });
    // Setting the locale makes Qt send a LocaleChange event to the page and pass it on to children
    // without a locale of their own, which is how the strip hears of the switch. The strip must
    // therefore not set a locale itself.
    page.setLocale(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(englishLeftovers(page.bar, {QStringLiteral("Sync"), QStringLiteral("Online")}).join(u" | ").toStdString(), "");
    EXPECT_EQ(latinLeftovers(page.bar).join(u" | ").toStdString(), "");
}

TEST_F(SyncStatusWidgetsTest, OnlineNeverSyncedAndSyncedStates)
{
    api->companyId.reset(); // no automatic first run
    startEngine();
    Page page(engine.get());
    // There is a network but no finished run on record, so the state is "online" and not "synced",
    // and the history line below says so in words.
    EXPECT_EQ(engine->displayState(), SyncState::online);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Online"));
    EXPECT_FALSE(shown(page.bar, "syncPendingLabel"));
    EXPECT_FALSE(shown(page.bar, "syncConflictLabel"));
    EXPECT_FALSE(shown(page.bar, "syncErrorLabel"));
    EXPECT_FALSE(shown(page.badge, "syncBadgeCount"));
    EXPECT_EQ(page.badge->toolTip(), QStringLiteral("Offline sync"));
    snapshot(page, QStringLiteral("online"));
    {
        SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
        EXPECT_EQ(textOf(sheet, "syncSheetTitle"), QStringLiteral("Offline sync"));
        EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("Sync completed."));
        EXPECT_EQ(textOf(sheet, "syncSheetHistory"), QStringLiteral("Not synced yet"));
        EXPECT_FALSE(shown(sheet, "syncSheetError"));
        EXPECT_FALSE(shown(sheet, "syncSheetConflicts"));
        EXPECT_FALSE(shown(sheet, "syncSheetRetryFailed"));
        EXPECT_EQ(child<QPushButton>(sheet, "syncSheetSyncNow")->text(), QStringLiteral("Sync Now"));
        EXPECT_LE(sheet->height(), int(page.height() * 0.7));
        sheet->close();
    }

    // Synced 90 seconds ago, nothing pending.
    engine.reset();
    // The time is stored while no engine is running, and the engine started next reads it from the
    // database. Writing it under a running engine would not test that.
    run(db->setMeta(QStringLiteral("last_synced_at"),
                    AppDatabase::localTimeText(QDateTime::currentDateTime().addSecs(-90))));
    startEngine();
    // Set only after the start: with a company id the start could run a sync of its own and
    // replace the stored time with the present one.
    api->companyId = QStringLiteral("1"); // signed in: the display shows the session's sync
    Page synced(engine.get());
    EXPECT_EQ(engine->displayState(), SyncState::synced);
    // Ninety seconds round down to one minute, and the text holds until 120 seconds, so the test
    // has almost half a minute to get here.
    EXPECT_EQ(textOf(synced.bar, "syncStateLabel"), QStringLiteral("Synced 1m ago"));
    SyncStatusSheet* sheet = showSyncStatusSheet(&synced, engine.get());
    EXPECT_EQ(textOf(sheet, "syncSheetHistory"), QStringLiteral("Last synced 1m ago"));
    sheet->close();
    snapshot(synced, QStringLiteral("synced"));
}

// A working network says nothing of the server: the bar tells what the client's last request to the server
// found. One that got no answer (a sale sent to the outbox, say) makes it offline; any answer, a refusal
// too, makes it online again.
TEST_F(SyncStatusWidgetsTest, TheBarSaysWhatTheServerLastSaidNotWhatTheNetworkSays)
{
    api->companyId.reset(); // no automatic first run
    startEngine();
    api->companyId = QStringLiteral("1");
    Page page(engine.get());
    ASSERT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Online"));

    // The port is kept because the client goes on asking at the same address. The server has to
    // come back on this very port, which the ASSERT on start() below makes sure of.
    const quint16 port = server.port();
    server.stop();
    // The server is stopped, so the request ends without an answer. No sync run takes part: an
    // ordinary request is enough to change what the bar says.
    runFailing(api->get(QStringLiteral("/inventory")));
    EXPECT_TRUE(engine->isOnline()); // the network is up
    EXPECT_EQ(engine->displayState(), SyncState::offline);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Offline"));
    snapshot(page, QStringLiteral("server-unreachable"));
    api->companyId.reset(); // signed out, the same
    // A second page on the same engine, built without a company id. That the server cannot be
    // reached is shown to a signed-out user too, unlike the errors of a session.
    Page signedOut(engine.get());
    EXPECT_EQ(textOf(signedOut.bar, "syncStateLabel"), QStringLiteral("Offline"));
    api->companyId = QStringLiteral("1");

    ASSERT_EQ(server.start(port), port);
    // The 404 makes the call fail for its caller, but it is an answer, and that alone turns the
    // bar back to "Online".
    server.posRoute("GET", QStringLiteral("/nowhere"), ServerReply::json(json::Object{{"message", "Not found."}}, 404));
    runFailing(api->get(QStringLiteral("/nowhere")));
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Online"));
}

TEST_F(SyncStatusWidgetsTest, OfflineWithWorkPendingAndConflicts)
{
    // The store id comes first because cacheBucket() builds the name from it. A conflict stored
    // before that would lie in another bucket than the one the engine reads.
    api->storeId = 1;
    run(db->upsertCacheItems(api->cacheBucket(QStringLiteral("sync_conflicts")),
                             json::Array{json::Object{{"id", "product:42"}, {"entity", "product"},
                                                      {"reason", "deleted_offline_kept_on_server"}}}));
    connectivity.kinds = {Connectivity::none};
    startEngine();
    queueChanges(3);
    Page page(engine.get());
    EXPECT_EQ(engine->displayState(), SyncState::offline);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Offline"));
    EXPECT_EQ(textOf(page.bar, "syncPendingLabel"), QStringLiteral("3 pending"));
    EXPECT_EQ(textOf(page.bar, "syncConflictLabel"), QStringLiteral("1 conflict"));
    // The badge repeats the count of waiting changes, and the conflict is not added to it: three
    // changes and one conflict give "3".
    EXPECT_EQ(textOf(page.badge, "syncBadgeCount"), QStringLiteral("3"));
    EXPECT_TRUE(shown(page.badge, "syncBadgeCount"));

    // The sheet says what waits: three customer changes are no sales.
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("3 change(s) waiting to sync"));
    EXPECT_TRUE(shown(sheet, "syncSheetConflicts"));
    EXPECT_EQ(textOf(sheet, "syncSheetConflictsHeading"), QStringLiteral("Conflicts (1)"));
    // A row without a label shows its stored id and the entity with the reason's suffix.
    EXPECT_EQ(textOf(sheet, "syncConflictTitle"), QStringLiteral("product:42"));
    EXPECT_EQ(textOf(sheet, "syncConflictSubtitle"), QStringLiteral("product · your delete was undone (edited on the server)"));
    sheet->close();

    // A run without a server: nothing leaves, the error is kept, and a second conflict that arrived meanwhile
    // (with a label, an overwritten edit, no entity) makes the count plural.
    run(db->upsertCacheItems(api->cacheBucket(QStringLiteral("sync_conflicts")),
                             json::Array{json::Object{{"id", "row:1"}, {"label", "Green Tea"}, {"reason", "edited"}}}));
    server.stop();
    // syncNow() runs although no network is reported, so the run really tries the stopped server
    // and fails.
    run(engine->syncNow());
    ASSERT_TRUE(engine->lastRunFailed());
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Offline"));
    // "Offline" already explains the failed run, so the bar leaves out its error line. The error
    // is not lost: the sheet shows it further down.
    EXPECT_FALSE(shown(page.bar, "syncErrorLabel"));
    EXPECT_EQ(textOf(page.bar, "syncPendingLabel"), QStringLiteral("3 pending"));
    EXPECT_EQ(textOf(page.bar, "syncConflictLabel"), QStringLiteral("2 conflicts"));
    sheet = showSyncStatusSheet(&page, engine.get());
    const auto titles = sheet->findChildren<QLabel*>(QStringLiteral("syncConflictTitle"));
    const auto subtitles = sheet->findChildren<QLabel*>(QStringLiteral("syncConflictSubtitle"));
    // Titles and subtitles are found in the order of the rows, so index 1 is the conflict added
    // last. Without an entity its subtitle falls back to "record".
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1]->text(), QStringLiteral("Green Tea"));
    EXPECT_EQ(subtitles[1]->text(), QStringLiteral("record · your edit was overwritten"));
    EXPECT_TRUE(shown(sheet, "syncSheetError"));
    // The changes never reached the server, so they are waiting and not failed, and there is
    // nothing for "Retry failed" to reset.
    EXPECT_FALSE(shown(sheet, "syncSheetRetryFailed"));
    sheet->close();
    snapshot(page, QStringLiteral("offline"));

    // "Clear" empties the conflicts at once, without a run.
    sheet = showSyncStatusSheet(&page, engine.get());
    // The sheet stays open during the click, so the checks below show that both the sheet and the
    // bar behind it follow the change.
    QTest::mouseClick(child<QPushButton>(sheet, "syncSheetClearConflicts"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(engine->conflictCount(), 0);
    EXPECT_FALSE(shown(sheet, "syncSheetConflicts"));
    EXPECT_FALSE(shown(page.bar, "syncConflictLabel"));
    EXPECT_FALSE(engine->isSyncing());
    sheet->close();
}

TEST_F(SyncStatusWidgetsTest, SyncingDisablesTheButtonsAndShowsProgressRings)
{
    // Without a company id the engine starts no run by itself, so the click further down is what
    // starts it.
    api->companyId.reset();
    startEngine();
    // The delay of 1500 ms holds the run open while the labels are read and the pictures are
    // taken. Whatever is added before waitIdle() has to fit into that time.
    server.posRoute("GET", QStringLiteral("/sync-pull"), ServerReply::json(json::Object{}).after(1500));
    Page page(engine.get());

    // The bar's button starts the run.
    QTest::mouseClick(child<QPushButton>(page.bar, "syncNowButton"), Qt::LeftButton);
    // Checked right after the click with no events handled in between: the engine has to count as
    // syncing from the moment it is asked, or a second click could start another run.
    ASSERT_TRUE(engine->isSyncing());
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    EXPECT_EQ(engine->displayState(), SyncState::syncing);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Syncing…"));
    EXPECT_TRUE(shown(page.bar, "syncStateSpinner"));
    // The ring takes the symbol's place in the strip, so one of them is hidden while the other
    // shows.
    EXPECT_FALSE(shown(page.bar, "syncStateSymbol"));
    EXPECT_FALSE(child<QPushButton>(page.bar, "syncNowButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>(page.bar, "syncNowButton")->text(), QStringLiteral("Syncing…"));
    EXPECT_TRUE(shown(page.badge, "syncBadgeSpinner"));
    EXPECT_FALSE(child<QPushButton>(sheet, "syncSheetSyncNow")->isEnabled());
    EXPECT_EQ(child<QPushButton>(sheet, "syncSheetSyncNow")->text(), QStringLiteral("Syncing…"));
    EXPECT_FALSE(shown(sheet, "syncSheetRetryFailed"));
    QTest::qWait(100); // let the rings turn a little
    // Closed before snapshot(), which opens a sheet of its own.
    sheet->close();
    snapshot(page, QStringLiteral("syncing"));

    waitIdle();
    EXPECT_TRUE(child<QPushButton>(page.bar, "syncNowButton")->isEnabled());
    EXPECT_FALSE(shown(page.badge, "syncBadgeSpinner"));
}

TEST_F(SyncStatusWidgetsTest, AFailedRunShowsItsErrorAndOffersARetry)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // Queued while offline, so the change is still waiting when going online starts the run.
    queueChanges(1);
    // A 503 blames the server and not the change, so the change stays in the queue and is counted
    // as "1 pending" below. With a 422 it would be counted as rejected instead.
    server.posRoute("POST", QStringLiteral("/sync-batch"),
                    ServerReply::json(json::Object{{"message", "The catalogue is being rebuilt, try again shortly."}}, 503));
    connectivity.goOnline();
    waitIdle();
    Page page(engine.get());
    ASSERT_EQ(engine->displayState(), SyncState::failed);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Sync failed"));
    EXPECT_TRUE(shown(page.bar, "syncErrorLabel"));
    // The tool tip holds the whole error text, which the label may cut off. Only its start is
    // compared, as further steps of the run can add their own errors behind it.
    EXPECT_TRUE(child<QLabel>(page.bar, "syncErrorLabel")->toolTip().startsWith(
        QStringLiteral("Offline changes: The catalogue is being rebuilt, try again shortly.")));
    EXPECT_EQ(textOf(page.bar, "syncPendingLabel"), QStringLiteral("1 pending"));

    // The tap on the strip opens the sheet, which offers "Retry failed".
    QTest::mouseClick(page.bar->bar(), Qt::LeftButton, {}, QPoint(60, 15));
    SyncStatusSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(shown(sheet, "syncSheetError"));
    EXPECT_TRUE(textOf(sheet, "syncSheetError").startsWith(QStringLiteral("Offline changes: ")));
    EXPECT_TRUE(shown(sheet, "syncSheetRetryFailed"));
    sheet->close();
    snapshot(page, QStringLiteral("failed"));

    // A plain run sends the failed change again; "Retry failed" resets what failed and runs.
    server.posRoute("POST", QStringLiteral("/sync-batch"), ServerReply::json(json::Object{{"id_map", json::Object{}}}));
    // The route now accepts the batch, and one plain run empties the queue: a change that failed
    // once needs no reset to be sent again.
    run(engine->syncNow());
    EXPECT_EQ(engine->unsyncedCount(), 0);
    server.posRoute("POST", QStringLiteral("/sync-batch"),
                    ServerReply::json(json::Object{{"message", "Still rebuilding."}}, 503));
    // The network is up by now, so queuing the change starts a run, which meets the 503 set just
    // before.
    queueChanges(1);
    waitIdle();
    ASSERT_TRUE(engine->lastRunFailed());
    // The server recovers before the click, so the change leaves with the retry and nothing else
    // has to happen.
    server.posRoute("POST", QStringLiteral("/sync-batch"), ServerReply::json(json::Object{{"id_map", json::Object{}}}));
    // This time the sheet is opened from the badge, the second way to reach it besides the strip.
    QTest::mouseClick(page.badge, Qt::LeftButton);
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(child<QPushButton>(sheet, "syncSheetRetryFailed"), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(engine->unsyncedCount(), 0);
    // The sheet has stayed open since before the retry, so its text has to have followed the run.
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("Sync completed."));
    sheet->close();
}

TEST_F(SyncStatusWidgetsTest, AFailedRunWithNothingWaitingReadsFailedOnTheBarAndTheSheetAlike)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // Only the catalog and the pull are turned away with a 401. Customers and taxes still get
    // their answers, so just two messages are expected in the error.
    server.posRoute("GET", QStringLiteral("/inventory"),
                    ServerReply::json(json::Object{{"message", "Unauthenticated."}}, 401));
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"message", "Unauthenticated."}}, 401));
    connectivity.goOnline();
    waitIdle();
    ASSERT_EQ(engine->unsyncedCount(), 0);
    // Each message keeps its own words; the separator does not double the full stop.
    EXPECT_EQ(engine->lastError(), QStringLiteral("Catalog: Unauthenticated; Sync pull: Unauthenticated."));

    Page page(engine.get());
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Sync failed"));
    EXPECT_EQ(child<QLabel>(page.bar, "syncErrorLabel")->toolTip(), *engine->lastError());
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    // With nothing waiting this label would otherwise read "Sync completed.", so the failed run
    // has to take precedence over the empty queue.
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("Sync failed"));
    EXPECT_EQ(textOf(sheet, "syncSheetError"), *engine->lastError());
    sheet->close();
    snapshot(page, QStringLiteral("failed-nothing-pending"));

    // Signed out: the page shows nothing of the session that had it.
    api->companyId.reset();
    // The engine is the same and still has the failed run behind it. Without a company id the new
    // page shows neither the error nor a retry, and the history reads as if nothing had been
    // synced.
    Page signedOut(engine.get());
    EXPECT_EQ(textOf(signedOut.bar, "syncStateLabel"), QStringLiteral("Online"));
    EXPECT_FALSE(shown(signedOut.bar, "syncErrorLabel"));
    sheet = showSyncStatusSheet(&signedOut, engine.get());
    EXPECT_FALSE(shown(sheet, "syncSheetError"));
    EXPECT_EQ(textOf(sheet, "syncSheetHistory"), QStringLiteral("Not synced yet"));
    EXPECT_FALSE(shown(sheet, "syncSheetRetryFailed"));
    sheet->close();
}

TEST_F(SyncStatusWidgetsTest, AFullSheetStillFitsASmallWindow)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // Everything the sheet can tell at once: a kept file, a refused sale, conflicts and a failed run.
    QFile changes(db->directory() + QStringLiteral("/outbox_mutations.json"));
    ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
    // Cut off inside the first change, so that the file is put aside and the sheet has its path to
    // show.
    changes.write(R"([{"id":"m-1","payload":)");
    changes.close();
    QFile outbox(db->directory() + QStringLiteral("/outbox_sync.json"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    // The JSON is well formed, but "soon" is no time. The sale therefore counts as rejected
    // without the server having refused it.
    outbox.write(R"([{"id":"s-2","payload":{"id":"s-2","total":5.0,"items":[]},"created_at":"soon","is_synced":0}])");
    outbox.close();
    // Eight conflicts make the list long enough to press on the height, and the long message of
    // the 503 adds lines of its own.
    json::Array conflicts;
    for (int i = 0; i < 8; ++i)
        conflicts.push_back(json::Object{{"id", json::str(QStringLiteral("product:%1").arg(i))}, {"entity", "product"},
                                         {"label", json::str(QStringLiteral("Product %1").arg(i))}, {"reason", "edited"}});
    run(db->upsertCacheItems(api->cacheBucket(QStringLiteral("sync_conflicts")), std::move(conflicts)));
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"message", "The server is being updated and will be back in a few "
                                                               "minutes. Please try again later."}}, 503));
    connectivity.goOnline();
    waitIdle();
    ASSERT_TRUE(engine->lastRunFailed());
    ASSERT_GT(engine->rejectedCount(), 0);
    ASSERT_FALSE(engine->keptDamagedFiles().isEmpty());
    ASSERT_GT(engine->conflictCount(), 0);

    // The strict limit of 70 % holds only for the 800 px window, where it gives 560 px. For both
    // sizes 75 % applies as well, which is 540 px of 720 and 600 px of 800.
    for (const QSize size : {QSize(1024, 720), QSize(1280, 800)}) {
        Page page(engine.get(), size);
        SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
        QApplication::processEvents();
        // Everything at once may take a little more than its 70 % of a 720 px window, never more than the window.
        expectFits(sheet, page, size.height() > 720);
        EXPECT_LE(sheet->height(), int(page.height() * 0.75));
        EXPECT_TRUE(shown(sheet, "syncSheetSyncNow"));
        const QWidget* button = child(sheet, "syncSheetSyncNow");
        // The point at the button's full height lies just below its last line of pixels. Mapped
        // into the sheet it may equal the sheet's height but not pass it.
        EXPECT_LE(button->mapTo(sheet, QPoint(0, button->height())).y(), sheet->height()) << "the buttons are cut off";
        // The page goes out of scope at the end of each round, so its sheet is closed and the
        // events are handled while the page still exists.
        sheet->close();
        QApplication::processEvents();
    }
    Page page(engine.get(), QSize(1280, 800));
    snapshot(page, QStringLiteral("full-1280"));
}

TEST(SyncErrorJoin, DropsOnlyTheFullStopBeforeEachSeparator)
{
    // No errors give an empty text, and a single error keeps its full stop, because no separator
    // follows it.
    EXPECT_EQ(SyncEngine::joinErrors({}), QString());
    EXPECT_EQ(SyncEngine::joinErrors({QStringLiteral("Sales: Unauthenticated.")}),
              QStringLiteral("Sales: Unauthenticated."));
    // The stop after "Unauthenticated" goes because "; " comes next, while "Wait..." at the end is
    // left as it is.
    EXPECT_EQ(SyncEngine::joinErrors({QStringLiteral("Sales: Unauthenticated."), QStringLiteral("Taxes: No route"),
                                      QStringLiteral("Sync pull: Wait...")}),
              QStringLiteral("Sales: Unauthenticated; Taxes: No route; Sync pull: Wait..."));
    // Three dots are not a full stop, so they stay even before a separator.
    EXPECT_EQ(SyncEngine::joinErrors({QStringLiteral("Catalog: Wait..."), QStringLiteral("x")}),
              QStringLiteral("Catalog: Wait...; x"));
}

TEST_F(SyncStatusWidgetsTest, AnUnreadableSaleIsSetAsideAndShownWhileTheRestGoes)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // Two sales as an earlier version queued them, and one whose time cannot be read between them.
    QFile outbox(db->directory() + QStringLiteral("/outbox_sync.json"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    // Written straight into the file after the engine has started; the run below still finds the
    // sales, so the queue is read from the disk. The first and last sale are whole and only s-2
    // has an unreadable time.
    outbox.write(R"([{"id":"s-1","payload":{"id":"s-1","total":4.0,"items":[]},"created_at":"2025-03-01T09:00:00.000",)"
                 R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null},)"
                 R"({"id":"s-2","payload":{"id":"s-2","total":5.0,"items":[]},"created_at":"soon","is_synced":0},)"
                 R"({"id":"s-3","payload":{"id":"s-3","total":6.0,"items":[]},"created_at":"2025-03-01T09:05:00.000",)"
                 R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null}])");
    outbox.close();

    run(engine->syncNow());
    // s-1 and s-3 arrive: the sale between them holds up neither the one before nor the one after.
    EXPECT_EQ(demo.syncedSales().size(), 2u);
    EXPECT_EQ(requestsTo(QStringLiteral("/sync-pull")).size(), 1u); // the pulls still ran
    // Setting a sale aside does not make the run a failed one. s-2 leaves the unsynced count and
    // appears in the rejected count instead.
    EXPECT_FALSE(engine->lastRunFailed());
    EXPECT_EQ(engine->unsyncedCount(), 0);
    ASSERT_EQ(engine->rejectedCount(), 1);

    // The first run went out with no network reported, a state the bar would show as "Offline".
    // Going online brings a second run, after which the rejected sale decides what is shown.
    connectivity.goOnline();
    waitIdle();
    Page page(engine.get());
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    EXPECT_TRUE(shown(sheet, "syncSheetRejected"));
    EXPECT_EQ(textOf(sheet, "syncSheetRejected"),
              QStringLiteral("1 item(s) rejected and not sent again: unreadable: queued sale s-2 has no readable "
                             "\"created_at\""));
    // A run that went through with an item set aside is not "completed" on the sheet nor "Synced" on the bar.
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("Needs attention"));
    EXPECT_TRUE(shown(sheet, "syncSheetRetryFailed"));
    sheet->close();
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Needs attention"));
    EXPECT_TRUE(shown(page.bar, "syncErrorLabel"));
    // The bar only gives the number, while the sheet above also names the sale and the reason.
    EXPECT_EQ(child<QLabel>(page.bar, "syncErrorLabel")->toolTip(), QStringLiteral("1 item(s) rejected"));
    snapshot(page, QStringLiteral("rejected"));
}

} // namespace

namespace {

// Nothing runs for a while (an online sale starts no run): the bar and the sheet still count the time since
// the last sync as it passes, instead of standing at what they said when they were drawn.
TEST_F(SyncStatusWidgetsTest, TheTimeSinceTheLastSyncFollowsTheClock)
{
    QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
    // The clock reads the local variable by reference, so assigning to "now" moves the time the
    // database hands out.
    db->setClock([&now] { return now; });
    startEngine();
    // Here the start itself brings a run, and once it is over the last sync time equals the
    // clock's present value.
    waitIdle();
    ASSERT_EQ(engine->lastSyncedAt(), now);
    // Put in place before the page and the sheet are built, so that their timers move with
    // advance() and the test need not wait in real time.
    ManualTickers clock;
    Page page(engine.get());
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Synced just now"));
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());

    // Two things have to move. "now" decides what time it is, and advance() lets one refresh
    // interval pass, after which the labels are written again. The refresh alone would still give
    // "just now".
    now = now.addSecs(21 * 60);
    clock.advance(SyncSummary::refreshMs);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Synced 21m ago"));
    EXPECT_EQ(textOf(sheet, "syncSheetHistory"), QStringLiteral("Last synced 21m ago"));
    // The differences add up, 21 and 4 minutes giving 25, and the second step shows that the
    // refresh goes on after its first turn.
    now = now.addSecs(4 * 60);
    clock.advance(SyncSummary::refreshMs);
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Synced 25m ago"));
    EXPECT_EQ(textOf(sheet, "syncSheetHistory"), QStringLiteral("Last synced 25m ago"));
    sheet->close();
}

TEST_F(SyncStatusWidgetsTest, TheSheetSaysWhetherSalesOrChangesWait)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    Page page(engine.get());
    // Page and sheet are open before anything is queued, so the texts below appear only if both
    // follow the queue without a run.
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    run(engine->queueOfflineSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QStringLiteral("s-1"),
                                 json::Object{{"id", "s-1"}, {"total", 6.0}, {"items", json::Array()}}));
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("1 sale(s) waiting to sync"));
    queueChanges(2);
    // The sheet names sales and changes apart, while the bar adds them up: one sale and two
    // changes are "3 pending".
    EXPECT_EQ(textOf(sheet, "syncSheetPending"), QStringLiteral("1 sale(s) and 2 change(s) waiting to sync"));
    EXPECT_EQ(textOf(page.bar, "syncPendingLabel"), QStringLiteral("3 pending"));
    sheet->close();
}

TEST_F(SyncStatusWidgetsTest, ADamagedOutboxIsKeptAsideNamedOnTheSheetAndSellingGoesOn)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // The outbox as a broken disk or a hand edit left it: cut off in the middle of a sale.
    const QByteArray damaged = R"([{"id":"s-1","payload":{"id":"s-1","total":4.0,"ite)";
    QFile outbox(db->directory() + QStringLiteral("/outbox_sync.json"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    outbox.write(damaged);
    outbox.close();

    // Queuing a sale meets the damaged file. It is moved aside and not overwritten, and the new
    // sale goes into an outbox of its own.
    run(engine->queueOfflineSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QStringLiteral("s-2"),
                                 json::Object{{"id", "s-2"}, {"total", 6.0}, {"items", json::Array()}}));
    // Only s-2 is counted. What is left of s-1 lies in the kept file and is neither waiting nor
    // sent.
    EXPECT_EQ(engine->unsyncedCount(), 1);
    const QStringList kept = engine->keptDamagedFiles();
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(kept.first());
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    // Kept byte for byte, so whatever can still be read of the sale can be recovered by hand.
    EXPECT_EQ(keptFile.readAll(), damaged);

    Page page(engine.get());
    SyncStatusSheet* sheet = showSyncStatusSheet(&page, engine.get());
    EXPECT_TRUE(shown(sheet, "syncSheetDamagedFiles"));
    EXPECT_TRUE(textOf(sheet, "syncSheetDamagedFiles").endsWith(kept.first()));
    sheet->close();
    // Offline, the bar still says that a file was set aside.
    EXPECT_EQ(textOf(page.bar, "syncStateLabel"), QStringLiteral("Offline"));
    EXPECT_TRUE(shown(page.bar, "syncErrorLabel"));
    // The bar says only that a file was set aside, and the sheet ends its line with the full path.
    EXPECT_EQ(child<QLabel>(page.bar, "syncErrorLabel")->toolTip(), QStringLiteral("An offline file was set aside"));
    snapshot(page, QStringLiteral("damaged"));

    // The warning lasts: a later start of the engine still names the kept file.
    engine.reset();
    // The new engine has nothing but the disk to learn of the kept file from, and it has to report
    // the same path.
    startEngine();
    EXPECT_EQ(engine->keptDamagedFiles(), kept);
}

} // namespace
