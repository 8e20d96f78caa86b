/*
 * Checks how a device session is read from JSON and described, then drives the devices screen
 * against a test server. The screen tests share one fixture that pushes the screen over a blank
 * page and waits for its first load, so a test sets its routes before opening it. From there a
 * test clicks through the confirm dialog and waits on the screen's settled signals before it looks
 * at the recorded requests. Log output is gathered in a process-wide list, so that a token
 * appearing in it can be found.
 */
#include "support/AdminScreenFixture.h"
#include "support/JsonSamples.h"

#include "core/widgets/ConfirmDialog.h"
#include "features/devices/DeviceSessionModel.h"
#include "features/devices/screens/DevicesScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Everything the client logs while it lives.
class LogCapture {
public:
    // The handler is a plain function pointer, so the lambda can capture nothing and has to write
    // to the static list. Clearing first keeps lines of an earlier capture out of this one.
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lines() << text;
        });
    }
    // Puts the former handler back, so that messages after the test don't go on filling the list.
    // The lines already gathered stay until the next capture begins.
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

TEST(DeviceSessionModelTest, SubtitleAndDefaults)
{
    // A missing or empty part of the subtitle is left out together with its dot, and so is a date
    // that can't be read. A missing user name reads "Unknown". In the offset case 09:07 less 5:30
    // gives 3:37 AM.
    const struct {
        const char* json;
        const char* user;
        const char* subtitle;
    } cases[] = {
        {R"({"token":"a"})", "Unknown", ""},
        {R"({"token":"a","ip":"10.0.0.1"})", "Unknown", "10.0.0.1"},
        {R"({"token":"a","ip":"","created_at":"not a date"})", "Unknown", ""},
        {R"({"token":"a","user_name":"Ann","ip":"10.0.0.1","created_at":"2025-03-05T21:07:00Z"})", "Ann",
         "10.0.0.1 \u00B7 Mar 5, 2025 \u00B7 9:07 PM"},
        // An offset gives the UTC time; a time without a zone is shown as written.
        {R"({"token":"a","created_at":"2025-03-05T09:07:00+05:30"})", "Unknown", "Mar 5, 2025 \u00B7 3:37 AM"},
        {R"({"token":"a","created_at":"2025-12-24 09:07:00"})", "Unknown", "Dec 24, 2025 \u00B7 9:07 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const DeviceSessionModel m = DeviceSessionModel::fromJson(parsed(c.json));
        EXPECT_EQ(m.userName, QString::fromUtf8(c.user));
        EXPECT_EQ(m.subtitle(), QString::fromUtf8(c.subtitle));
    }
    // A value of the wrong JSON type throws, unlike the unreadable date string above, which only
    // drops out of the subtitle.
    for (const char* bad : {R"({"token":5})", R"({"ip":1})", R"({"is_impersonation":"yes"})", R"({"created_at":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DeviceSessionModel::fromJson(parsed(bad)), json::TypeError);
    }
}

class DevicesScreenTest : public AdminScreenFixture {
protected:
    // Waits for the load to end, whether it succeeded or failed. EXPECT is used because ASSERT
    // can't stand in a function that returns a value.
    DevicesScreen* openDevices()
    {
        show(new QWidget);
        auto* screen = new DevicesScreen;
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return !screen->isLoading(); }));
        return screen;
    }

    // The tests tell the screen's states apart by the object name of this page.
    static QWidget* page(DevicesScreen* screen) { return screen->findChild<QStackedWidget*>()->currentWidget(); }
};

TEST_F(DevicesScreenTest, SignsADeviceOutThroughAnEncodedPathAndNeverLogsItsToken)
{
    signInAsOwner();
    // A token as some servers issue them, with characters that would end or split a path.
    const QString token = QStringLiteral("k3J+9q/Zx?a=b#c d==");
    // Both routes below hold this list by reference: the GET answers with what it holds at that
    // moment, and the POST shortens it.
    json::Array sessions{
        json::Object{{"token", json::str(token)}, {"user_name", "Maya Patel"}, {"ip", "198.51.100.7"},
                     {"is_impersonation", false}, {"created_at", "2025-03-05T21:07:00Z"}},
        json::Object{{"token", "other"}, {"is_impersonation", true}},
    };
    server.posRoute("GET", QStringLiteral("/devices"), [&sessions](RecordedRequest&) {
        return ServerReply::json(json::Object{{"success", true}, {"sessions", sessions}});
    });
    // Removes the first session whatever path was asked for; the path itself is checked further
    // down.
    server.posRoute("POST", QStringLiteral("/devices/*"), [&sessions](RecordedRequest&) {
        sessions.erase(sessions.begin());
        return ServerReply::json(json::Object{{"success", true}});
    });
    // Starts before the screen opens, so the messages of its first load are searched as well.
    LogCapture log;
    DevicesScreen* screen = openDevices();
    ASSERT_EQ(screen->sessions().size(), 2u);
    auto* first = child<QWidget>(screen, QStringLiteral("deviceCard_0"));
    EXPECT_EQ(child<QLabel>(first, QStringLiteral("deviceSubtitle"))->text(),
              QStringLiteral("198.51.100.7 \u00B7 Mar 5, 2025 \u00B7 9:07 PM"));
    auto* second = child<QWidget>(screen, QStringLiteral("deviceCard_1"));
    EXPECT_EQ(child<QLabel>(second, QStringLiteral("deviceUser"))->text(), QStringLiteral("Unknown"));
    EXPECT_TRUE(child<QLabel>(second, QStringLiteral("deviceIcon"))->property("impersonation").toBool());

    // "Cancel" sends nothing.
    QSignalSpy settled(screen, &DevicesScreen::signOutSettled);
    click(child<QPushButton>(first, QStringLiteral("deviceSignOut")));
    auto* confirm = openSheet<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(child<QLabel>(confirm, QStringLiteral("confirmDialogText"))->text(),
              QStringLiteral("Maya Patel will be signed out of the web dashboard on this device."));
    // The signal comes after a cancel too. Waiting for it gives a wrongly sent request its chance
    // before the count is taken.
    ASSERT_TRUE(after(settled, [&] { click(child<QPushButton>(confirm, QStringLiteral("confirmDialogCancel"))); }));
    // Reads the server's record anew at each call, so the same lambda serves before and after the
    // confirmation.
    const auto revokes = [&] {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.method == "POST" && r.path.startsWith(QStringLiteral("/api/v1/pos/devices/")))
                out.push_back(r);
        return out;
    };
    EXPECT_TRUE(revokes().empty());

    QSignalSpy loaded(screen, &DevicesScreen::loadSettled);
    // Clicks the card found after the first load again, which relies on the cancel not having
    // rebuilt the list.
    click(child<QPushButton>(first, QStringLiteral("deviceSignOut")));
    confirm = openSheet<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    // Waits for the reload that follows a successful sign-out, not just for the sign-out, because
    // the session count below comes from the second answer.
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(confirm, QStringLiteral("confirmDialogConfirm"))); }));
    ASSERT_EQ(revokes().size(), 1u);
    // The whole token arrived as one segment of the path: nothing of it became a query or a fragment.
    EXPECT_EQ(revokes().front().path, QStringLiteral("/api/v1/pos/devices/") + token + QStringLiteral("/revoke"));
    // Unescaped, the token would have split into a path ending in "k3J+9q/Zx", a query "a=b" and a
    // fragment.
    EXPECT_TRUE(revokes().front().rawQuery.isEmpty());
    EXPECT_TRUE(revokes().front().body.isEmpty());
    EXPECT_EQ(screen->sessions().size(), 1u);
    // The first three characters are searched for as well, because they stay the same when the
    // token is percent-encoded, while the "+" after them becomes "%2B" and hides the whole token
    // from a plain search.
    for (const QString& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(token) || line.contains(QStringLiteral("k3J"))) << line.toStdString();
}

TEST_F(DevicesScreenTest, EmptyFailedAndRefusedStates)
{
    signInAsOwner();
    // A successful answer without a "sessions" key counts as an empty list, not as a failure.
    server.posRoute("GET", QStringLiteral("/devices"), ServerReply::json(json::Object{{"success", true}}));
    DevicesScreen* screen = openDevices();
    EXPECT_EQ(page(screen)->objectName(), QStringLiteral("devicesEmpty"));

    // A session of the wrong shape fails the load like any other failure.
    server.posRoute("GET", QStringLiteral("/devices"),
                    ServerReply::json(json::Object{{"success", true}, {"sessions", json::Array{json::Object{{"ip", 4}}}}}));
    QSignalSpy loaded(screen, &DevicesScreen::loadSettled);
    ASSERT_TRUE(after(loaded, [&] { screen->reload(); }));
    EXPECT_EQ(page(screen)->objectName(), QStringLiteral("errorView"));
    EXPECT_EQ(child<QLabel>(page(screen), QStringLiteral("errorViewMessage"))->text(),
              QStringLiteral("Could not load devices."));

    // Retry loads the demo's sessions; a refused sign-out is reported and the list stays.
    server.posRoute("GET", QStringLiteral("/devices"), [](RecordedRequest&) {
        return ServerReply::json(json::Object{{"success", true}, {"sessions", json::Array{json::Object{{"token", "t1"}}}}});
    });
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(page(screen), QStringLiteral("errorViewRetry"))); }));
    ASSERT_EQ(screen->sessions().size(), 1u);
    server.posRoute("POST", QStringLiteral("/devices/*"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Session already ended."}}, 404));
    QSignalSpy settled(screen, &DevicesScreen::signOutSettled);
    click(child<QPushButton>(screen, QStringLiteral("deviceSignOut")));
    auto* confirm = openSheet<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    // Taken before the confirmation, so that an equal count afterwards shows the refusal started
    // no reload that had settled by then.
    const qsizetype loads = loaded.count();
    ASSERT_TRUE(after(settled, [&] { click(child<QPushButton>(confirm, QStringLiteral("confirmDialogConfirm"))); }));
    EXPECT_EQ(snackText(), QStringLiteral("Session already ended."));
    EXPECT_EQ(loaded.count(), loads);
}

} // namespace
