/*
 * Drives the POS clock-in dialog the way a user does, by typing a PIN and clicking a button,
 * against a test server with the demo tenant installed. The fixture signs in and shows a parent
 * window; a test then opens a dialog, presses, waits until it is idle and reads what is shown or
 * what the server received. Three of the tests run a table of cases through one window and one
 * server, deleting the dialog between rounds.
 */
#include "features/hrm/widgets/PosClockInDialog.h"
#include "support/ApiTestFixture.h"
#include "test-server/DemoTenant.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

const QString kClockIn = QStringLiteral("/api/v1/tenant/hrm/attendance/clock-in");
const QString kClockOut = QStringLiteral("/api/v1/tenant/hrm/attendance/clock-out");

class PosClockInDialogTest : public ApiTestFixture {
protected:
    // The base fixture goes first, because the later steps use its server. The window has to be
    // really shown: isVisible() of a child is false while its parent is hidden, which would fail
    // the checks on the dialog and the snack.
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        token = demo.issueToken();
        setToken(token);
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A failed ASSERT leaves the test early with its dialog still alive. Where the test already
    // deleted it, the QPointer is null and this delete does nothing.
    void TearDown() override { delete dialog.data(); }

    // An empty address stands for the test server's own. The pointer is overwritten here, so an
    // earlier dialog must be deleted first or it stays behind as a child of the window.
    PosClockInDialog* open(std::optional<int> store = 3, QString address = {})
    {
        if (address.isEmpty())
            address = server.baseUrl();
        dialog = new PosClockInDialog(*api, address, token, store, &window);
        dialog->open();
        return dialog;
    }

    void press(const char* button, const QString& pin)
    {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("clockInPin"));
        field->clear();
        QTest::keyClicks(field, pin);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Waits up to 5 seconds in steps of 10 ms; qWait runs the event loop, which the reply needs to
    // arrive. The pointer is tested again each round, since the dialog may be deleted meanwhile,
    // and a deleted one counts as settled.
    bool settled()
    {
        const QDeadlineTimer deadline(5000);
        while (dialog && dialog->isBusy() && !deadline.hasExpired())
            QTest::qWait(10);
        return !dialog || !dialog->isBusy();
    }

    // Looked up in the window, not the dialog, as it is read after the dialog has closed. A
    // missing or hidden label gives an empty string.
    QString snack() const
    {
        const auto* label = window.findChild<QLabel*>(QStringLiteral("snackBarText"));
        return label && label->isVisible() ? label->text() : QString();
    }

    size_t attendanceRequests() const
    {
        return server.requestsTo(kClockIn).size() + server.requestsTo(kClockOut).size();
    }

    testserver::DemoTenant demo;
    QString token;
    QWidget window;
    QPointer<PosClockInDialog> dialog;
};

// What the staff member sees for each answer of the attendance endpoints.
TEST_F(PosClockInDialogTest, AnswersOfTheServer)
{
    struct Case {
        const char* name;
        const char* button;
        QString pin;
        // Empty leaves the tenant's normal answer; a number makes it reply with an HTML page of
        // that status.
        std::optional<int> htmlStatus;
        bool closes;
        QString shown; // the snack after closing, else the dialog's message
    };
    const Case cases[] = {
        {"clock-out recorded (200)", "clockOutButton", "1234", {}, true, "Attendance recorded successfully!"},
        {"clock-in recorded (201)", "clockInButton", "2580", {}, true, "Attendance recorded successfully!"},
        {"refused (422)", "clockInButton", "9999", {}, false, "Bad PIN"},
        {"HTML page (200)", "clockInButton", "1234", 200, false, "Network error. Please try again."},
        {"HTML page (502)", "clockOutButton", "1234", 502, false, "Network error. Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo.setAttendanceHtmlPage(c.htmlStatus);
        open();
        press(c.button, c.pin);
        // No event loop runs between the click and this check, so the click itself must set the
        // busy state.
        EXPECT_TRUE(dialog->isBusy());
        ASSERT_TRUE(settled());
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(snack(), c.shown);
        } else {
            EXPECT_EQ(dialog->message(), c.shown);
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("clockInPin"))->text(), c.pin);
        }
        delete dialog.data();
    }
}

TEST_F(PosClockInDialogTest, SendsThePinForTheStoreThroughTheApiClient)
{
    // A server address with trailing slashes still gives one "/" before "api".
    EXPECT_EQ(PosClockInDialog::attendanceUrl(QStringLiteral("https://shop.example//"), QStringLiteral("clock-in")),
              QStringLiteral("https://shop.example/api/v1/tenant/hrm/attendance/clock-in"));
    // With the slashes kept, the request would go to another path and the list for kClockIn would
    // be empty.
    open(3, server.baseUrl() + QStringLiteral("//"));
    press("clockInButton", QStringLiteral("2580"));
    ASSERT_TRUE(settled());
    const auto sent = server.requestsTo(kClockIn);
    ASSERT_EQ(sent.size(), 1u);
    // Compared byte for byte, so key order and the unquoted store number count too.
    EXPECT_EQ(sent[0].body, QByteArray(R"({"pin":"2580","store_id":3,"device":"pos_terminal"})"));
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(sent[0].header("Accept"), QByteArray("application/json"));
}

// What the dialog refuses before sending anything.
TEST_F(PosClockInDialogTest, NothingIsSentWithoutAPinOrAStore)
{
    struct Case {
        const char* name;
        QString pin;
        std::optional<int> store;
        QString message;
    };
    const Case cases[] = {
        {"two digits", "12", 3, PosClockInDialog::invalidPinMessage},
        {"a blank and three digits", " 123", 3, PosClockInDialog::invalidPinMessage},
        {"empty", "", 3, PosClockInDialog::invalidPinMessage},
        {"no store selected", "1234", std::nullopt, PosClockInDialog::noStoreMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.store);
        press("clockInButton", c.pin);
        // Checked without settled(): the refusal must come within the click.
        EXPECT_FALSE(dialog->isBusy());
        EXPECT_EQ(dialog->message(), c.message);
        EXPECT_TRUE(dialog->isVisible());
        delete dialog.data();
    }
    // Gives a request sent by mistake time to reach the server; counted at once, it could be
    // missed.
    QTest::qWait(50);
    EXPECT_EQ(attendanceRequests(), 0u);
}

// Refusals in the shapes other servers give them: the server's message when there is one, else the fixed text.
TEST_F(PosClockInDialogTest, RefusalsShowTheServersMessageOrTheFixedText)
{
    struct Case {
        const char* name;
        ServerReply reply;
        QString message;
    };
    // A 200 is not enough to close the dialog: {"message": "Queued"} has no success flag, so it
    // stays open and shows "Queued".
    const Case cases[] = {
        {"200 with success false", ServerReply::json(json::parse(std::string_view(R"({"success": false, "message": "Shift not started"})"))),
         "Shift not started"},
        {"200 without success", ServerReply::json(json::parse(std::string_view(R"({"message": "Queued"})"))), "Queued"},
        {"422 without message", ServerReply::json(json::parse(std::string_view(R"({"errors": {}})")), 422),
         "Verification failed"},
        {"500 with message", ServerReply::json(json::parse(std::string_view(R"({"message": "Attendance is down"})")), 500),
         "Attendance is down"},
        {"dropped connection", ServerReply::dropped(), "Network error. Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", kClockIn, c.reply);
        open();
        press("clockInButton", QStringLiteral("1234"));
        ASSERT_TRUE(settled());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->message(), c.message);
        delete dialog.data();
    }
}

} // namespace
