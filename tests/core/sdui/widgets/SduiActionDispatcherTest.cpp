/*
 * Checks what happens when a page built from a server description runs an action, from navigation
 * and form submission to offline queueing, chat and dialogs. Most tests open the sample page
 * against a local test server, pass an action as JSON to the page and then look at four things:
 * the navigator's depth and top page, the message shown, the requests the server recorded and the
 * outbox. Server replies are set before the action runs, and counts such as depth or fetches are
 * read first so that the change can be compared. Actions that wait for a dialog are started
 * detached, because waiting for them would block the test.
 */
#include "SduiPageFixture.h"

#include "core/sdui/SduiFormState.h"
#include "core/sdui/SduiOfflineRule.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"
#include "core/sdui/SduiTabAdvancer.h"
#include "core/sdui/widgets/SchemaTabsView.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/storage/OutboxMutation.h"
#include "core/utils/Detached.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/chat/screens/ChatConversationScreen.h"
#include "features/pos/RxCartHandoff.h"
#include "features/hrm/widgets/PosClockInDialog.h"
#include "support/JsonSamples.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QUuid>

using testserver::ServerReply;

namespace {

// Raw JSON texts cannot refer to this constant, so the actions below repeat the path. Both must be
// changed together, or the reply set for this route no longer applies to them.
const QString kNotes = QStringLiteral("/api/v1/tenant/customers/42/notes");

// Adds shortcuts for the outbox, the sample page, its buttons and running an action to the shared
// page fixture, which owns the server, window and navigator used here.
class SduiActionDispatcherTest : public SduiPageFixture {
protected:
    // A sync engine that believes it is offline, so that queued changes stay in the outbox.
    void offlineEngine()
    {
        // Tests that want queueing call this before they open the page. Only the connectivity
        // state goes offline; the test server still answers, which lets a test choose the exact
        // failure a request meets.
        makeEngine();
        connectivity.goOffline();
    }

    std::vector<OutboxMutation> outbox() { return blockingWait(db->pendingMutations()); }

    // The sample page, loaded.
    DynamicSchemaPage* samplePage()
    {
        DynamicSchemaPage* page = open(kSample);
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns one. A failed load is reported, and the page is still returned.
        EXPECT_TRUE(loaded(page));
        return page;
    }

    QPushButton* button(const QWidget* root, const QString& label)
    {
        // All component buttons share one object name, so the label tells them apart. Buttons on a
        // hidden part of the page are skipped; with no match a failure is recorded and null
        // returned.
        for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("sduiButton"))) {
            if (b->text() == label && b->isVisibleTo(window.get()))
                return b;
        }
        ADD_FAILURE() << "no button " << label.toStdString();
        return nullptr;
    }

    // Runs the action to its end, so results can be checked straight after the call. It goes past
    // the buttons, and it must not be used for an action that waits for the user to close
    // something.
    void dispatch(DynamicSchemaPage* page, const char* action) { blockingWait(page->dispatchAction(parsedObject(action))); }

    // Null when the top of the navigator is another kind of screen, such as the chat or the
    // counter sale.
    const DynamicSchemaPage* topPage() const { return qobject_cast<DynamicSchemaPage*>(nav->top()); }
};

// Action types are matched without regard to case or outer blanks, both from a button and from a
// direct call. The address of the new page comes from the first of several keys that is given.
TEST_F(SduiActionDispatcherTest, ATypeInCapitalsWithBlanksNavigates)
{
    DynamicSchemaPage* page = samplePage();
    // A real click on the page's button whose type is " Navigate_To ".
    QTest::mouseClick(button(page, QStringLiteral("Open the grid view")), Qt::LeftButton);
    // A click does not wait for its action, so the change of page is polled for.
    ASSERT_TRUE(eventually([&] { return topPage() != page; }));
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample-grid"));
    EXPECT_TRUE(eventually([&] { return loaded(topPage()); }));

    // "endpoint", else "target_endpoint", else "route"; the action map goes along as the arguments.
    const int depth = nav->depth();
    dispatch(page, R"({"action_type": "NAVIGATE", "target_endpoint": "/api/tenant/views/sample-tabs",
                       "route": "ignored", "title": "Settings"})");
    ASSERT_EQ(nav->depth(), depth + 1);
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample-tabs"));
    EXPECT_EQ(json::readString(topPage()->inputs().arguments.value_or(json::Object{}), "title"), QStringLiteral("Settings"));

    // Without an address nothing is pushed, so the depth stays at the one page added above and an
    // error message is shown.
    dispatch(page, R"({"type": "navigate"})");
    EXPECT_EQ(nav->depth(), depth + 1);
    EXPECT_EQ(snackText(), QStringLiteral("Navigation action is missing an endpoint."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

TEST_F(SduiActionDispatcherTest, ActionsWithoutAKnownTypeDoNothing)
{
    DynamicSchemaPage* page = samplePage();
    // Forgets the requests that loaded the page, so that the empty list at the end speaks for the
    // three actions alone.
    server.clearRequests();
    const int depth = nav->depth();
    // No type, an unknown type, and null under both type keys. An endpoint or route on its own
    // does not make any of them act.
    for (const char* action : {R"({"endpoint": "/api/v1/tenant/customers/42/notes"})",
                               R"({"type": "teleport", "endpoint": "/api/v1/tenant/customers/42/notes"})",
                               R"({"type": null, "action_type": null, "route": "sample"})"})
        dispatch(page, action);
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_TRUE(snackText().isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

// The hook runs before anything else and its answer decides: true means that it has dealt with the
// action, so neither the client getter nor the server is reached.
TEST_F(SduiActionDispatcherTest, AHookThatTakesTheActionStopsItBeforeTheClientIsAsked)
{
    int clientAsked = 0;
    std::vector<json::Object> seen;
    SduiActionDispatcher::Fields fields;
    // Counts the calls, which makes the moment at which the dispatcher first needs the client
    // visible.
    fields.apiClientGetter = [&]() -> ApiClient* {
        ++clientAsked;
        return api.get();
    };
    fields.beforeDispatch = [&](QWidget*, json::Object action) -> QCoro::Task<bool> {
        seen.push_back(action);
        // The decision goes in as a parameter, not as a capture. A coroutine keeps copies of its
        // parameters, but captures live in the lambda object, which is gone once this statement
        // ends and before the task may be awaited.
        return [](bool take) -> QCoro::Task<bool> { co_return take; }(json::readString(action, "type") == u"api_post");
    };
    SduiActionDispatcher dispatcher(fields);
    blockingWait(dispatcher.dispatch(window.get(), parsedObject(R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes"})")));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(clientAsked, 0);
    EXPECT_TRUE(server.requests().empty());

    // Let through, the client is asked once at entry and once for the request.
    blockingWait(dispatcher.dispatch(window.get(), parsedObject(R"({"type": "teleport"})")));
    // An unknown type makes no request, so the entry check is the one call counted here.
    EXPECT_EQ(clientAsked, 1);
}

// A 503 is treated as a passing fault: with a sync engine present, the write goes to the outbox
// and the user sees a success message instead of the server's error.
TEST_F(SduiActionDispatcherTest, AWriteThatGetsAServerErrorIsQueuedOffline)
{
    offlineEngine();
    DynamicSchemaPage* page = samplePage();
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "Service unavailable"}}, 503));

    QTest::mouseClick(button(page, QStringLiteral("Add note for Grace")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Saved offline — will sync when you reconnect."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::successToastColor());

    const std::vector<OutboxMutation> queued = outbox();
    // The size must be right before the first entry is read.
    ASSERT_EQ(queued.size(), 1u);
    // The entity matches the last segment of the endpoint, while endpoint, method and payload are
    // stored so that the same request can be sent later.
    EXPECT_EQ(queued[0].entity, QStringLiteral("notes"));
    EXPECT_EQ(queued[0].endpoint, kNotes);
    EXPECT_EQ(queued[0].method, QStringLiteral("POST"));
    EXPECT_EQ(queued[0].op, QStringLiteral("mutation"));
    EXPECT_EQ(json::readString(queued[0].payload, "text"), QStringLiteral("Asked for a call back about the loyalty tier"));
    // The id is a random UUID, so it is made for this change and not derived from its content.
    EXPECT_EQ(QUuid(queued[0].externalId).version(), QUuid::Random);
    EXPECT_EQ(engine->unsyncedCount(), 1);
}

// Three failures that must not end in the outbox: a report that gets no reply, a write the server
// rejects, and a request to a foreign address. Each shows its own error, and the outbox is checked
// once at the end for all of them.
TEST_F(SduiActionDispatcherTest, WritesThatNeedAConnectionOrWereRefusedAreNotQueued)
{
    offlineEngine();
    DynamicSchemaPage* page = samplePage();

    // A report needs a connection.
    server.route("POST", QStringLiteral("/api/v1/tenant/reports/daily"), ServerReply::dropped());
    QTest::mouseClick(button(page, QStringLiteral("Prepare the daily report")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("This action needs an internet connection."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());

    // A refusal of the server.
    clearSnack();
    // A 422 is the server's verdict on the content. Sending the same note later would meet the
    // same answer, so its message is shown and nothing is kept.
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "The note is too long."}}, 422));
    dispatch(page, R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "x"}})");
    EXPECT_EQ(snackText(), QStringLiteral("The note is too long."));

    // A request refused before it was sent: another origin.
    clearSnack();
    // The path is the same as before and only the host differs, so it is the origin check that
    // stops this one.
    dispatch(page, R"({"type": "api_post", "endpoint": "http://other.example/api/v1/tenant/customers/42/notes",
                       "payload": {"text": "x"}})");
    EXPECT_EQ(snackText(), QStringLiteral("SDUI endpoint is outside the configured API origin."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());

    EXPECT_TRUE(outbox().empty());
    // The one recorded request is the 422 case; the foreign address did not reach this server.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/tenant/customers/42/notes")).size() == 1u);
}

// The same 503 as in the queueing case, but no engine was made. With nowhere to keep the change,
// the user must see that it failed.
TEST_F(SduiActionDispatcherTest, WithoutASyncEngineTheFailureIsShown)
{
    DynamicSchemaPage* page = samplePage();
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "Service unavailable"}}, 503));
    dispatch(page, R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "x"}})");
    EXPECT_EQ(snackText(), QStringLiteral("Service unavailable"));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

TEST_F(SduiActionDispatcherTest, AQueueThatCannotBeWrittenIsReportedNotSavedOffline)
{
    offlineEngine();
    // The offline store's directory is a file: nothing can be written there.
    QFile blocker(db->directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DynamicSchemaPage* page = samplePage();
    server.route("POST", kNotes, ServerReply::dropped());
    dispatch(page, R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "x"}})");
    // Compares the beginning only, because the text after the colon depends on the cause. What
    // matters is that the user is not told the change was saved.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("The change could not be saved offline: "))) << snackText().toStdString();
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

// The body starts from the action's payload and the form values are laid over it. "b" is 1 in the
// payload and 2 in the form, so 2 is sent, in the payload's position; the page's own "note" and
// "customer_id" follow.
TEST_F(SduiActionDispatcherTest, FormSubmitSendsThePayloadUnderTheFormValues)
{
    DynamicSchemaPage* page = samplePage();
    page->setFormValue(QStringLiteral("b"), json::Value(2));
    const int depth = nav->depth();
    dispatch(page, R"({"type": "submit_form", "endpoint": "/api/tenant/sample/submit", "method": "patch",
                       "payload": {"a": 1, "b": 1}, "navigate_back": true})");
    const auto sent = server.requestsTo(QStringLiteral("/api/tenant/sample/submit"));
    ASSERT_EQ(sent.size(), 1u);
    // The action says "patch" in lower case, and the request goes out in capitals.
    EXPECT_EQ(sent[0].method, QByteArray("PATCH"));
    EXPECT_EQ(bodyText(sent[0]), QStringLiteral(R"({"a":1,"b":2,"note":"Prefers oat milk","customer_id":42})"));
    EXPECT_EQ(snackText(), QStringLiteral("Sample saved."));
    // "navigate_back" takes effect after the successful answer, hence one page less.
    EXPECT_EQ(nav->depth(), depth - 1);
}

TEST_F(SduiActionDispatcherTest, FormSubmitValidatesAndQueuesLikeAnyWrite)
{
    offlineEngine();
    DynamicSchemaPage* page = samplePage();
    QWidget* input = find(page, QStringLiteral("sduiText"));
    bool valid = false;
    // The check reads the local flag by reference, so setting the flag later turns the same form
    // valid without touching the registered check.
    SduiFormState::of(input)->addCheck(input, [&valid] { return valid; });
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/v1/tenant/customers/42/notes"})");
    EXPECT_EQ(snackText(), QStringLiteral("Please correct the highlighted fields."));
    // A failed check stops the submission before anything is sent, so there is nothing to queue
    // either.
    EXPECT_TRUE(server.requestsTo(kNotes).empty());

    // Queued with "reload" and "navigate_back": the message, a reload, and back.
    valid = true;
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "Bad gateway"}}, 502));
    const int depth = nav->depth();
    // Counted before the submission, so that exactly one further fetch of the sample page proves
    // the reload.
    const std::size_t fetches = server.requestsTo(kSample).size();
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "Hi"},
                       "reload": true, "navigate_back": true})");
    EXPECT_EQ(snackText(), SduiOfflineRule::savedOfflineMessage);
    EXPECT_EQ(nav->depth(), depth - 1);
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1; }));
    const std::vector<OutboxMutation> queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    // Looks for part of the text because other form values follow. It shows that the queued
    // payload is the merged one, with the form's note after the action's own text.
    EXPECT_EQ(json::writeString(queued[0].payload).contains(QStringLiteral(R"("text":"Hi","note":"Prefers oat milk")")), true);
}

TEST_F(SduiActionDispatcherTest, ARunningButtonIsNotStartedAgain)
{
    DynamicSchemaPage* page = samplePage();
    // The delayed answer keeps the action running long enough for the second click to arrive
    // before it ends.
    server.route("POST", kNotes, [](testserver::RecordedRequest&) {
        return ServerReply::json(json::Object{{"message", "Note added."}}).after(300);
    });
    QPushButton* add = button(page, QStringLiteral("Add note for Grace"));
    QTest::mouseClick(add, Qt::LeftButton);
    // Checked without polling: the button has to be disabled before the click returns, or a quick
    // second click could slip through.
    EXPECT_FALSE(add->isEnabled());
    add->click(); // even a programmatic second click
    EXPECT_TRUE(eventually([&] { return add->isEnabled(); }));
    // Read after the button is enabled again, when the action is over and a second request would
    // have been recorded.
    EXPECT_EQ(server.requestsTo(kNotes).size(), 1u);
    EXPECT_EQ(snackText(), QStringLiteral("Note added."));
}

// A reload fetches the same page again and leaves the navigator alone. A refresh with a target
// swaps the page for another, and a pop removes it.
TEST_F(SduiActionDispatcherTest, ReloadRefreshAndBack)
{
    DynamicSchemaPage* page = samplePage();
    const std::size_t fetches = server.requestsTo(kSample).size();
    dispatch(page, R"({"type": "reload_component"})");
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1 && loaded(page); }));

    // With a route, "refresh" replaces the page.
    const int depth = nav->depth();
    // The short name "sample-grid" is completed to the full view address. The depth stays the same
    // because the new page takes the old one's place.
    dispatch(page, R"({"type": "refresh", "target": "sample-grid"})");
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample-grid"));

    // topPage() hands out a const pointer for checks, and running an action needs a page that can
    // change. The old page has been replaced, so the action must go to the new one.
    dispatch(const_cast<DynamicSchemaPage*>(topPage()), R"({"type": "pop"})");
    EXPECT_EQ(nav->depth(), depth - 1);
}

TEST_F(SduiActionDispatcherTest, FormSubmitFollowsTheAnswersRedirectWithTheAnswerAndOpensItsAddress)
{
    DynamicSchemaPage* page = samplePage();
    const int depth = nav->depth();
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/publish", "redirect_route": "sample-tabs",
                       "navigate_back": true})");
    // After a submission the answer is worked through: its message is shown, its route followed
    // and its address opened.
    EXPECT_EQ(snackText(), QStringLiteral("Published."));
    // The answer's route wins over the action's, replaces the page (no going back) and receives the answer.
    EXPECT_EQ(nav->depth(), depth);
    ASSERT_TRUE(topPage());
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample-grid"));
    // The number comes from the server's answer, not from the action, which shows that the answer
    // was handed to the new page as its arguments.
    EXPECT_EQ(json::readInt(topPage()->inputs().arguments.value_or(json::Object{}), "published_id"), 7);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), server.baseUrl() + QStringLiteral("/receipts/1042"));
}

// The message after a success is chosen from several sources. The server's own message is shown if
// there is one; the action's "success_toast" and the default texts serve when the answer is
// silent.
TEST_F(SduiActionDispatcherTest, SuccessTextsAndReload)
{
    DynamicSchemaPage* page = samplePage();
    // This answer reports success but carries no message, which is what forces the fallback texts
    // in the table.
    server.route("POST", QStringLiteral("/api/tenant/sample/quiet"), ServerReply::json(json::Object{{"success", true}}));
    struct Case {
        const char* action;
        const char* toast;
    };
    // The two default texts differ by type: a form submission says "Saved successfully" and a
    // plain post says "Completed".
    const Case cases[] = {
        {R"({"type": "form_submit", "endpoint": "/api/tenant/sample/quiet"})", "Saved successfully"},
        {R"({"type": "form_submit", "endpoint": "/api/tenant/sample/quiet", "success_toast": "Kept."})", "Kept."},
        {R"({"type": "api_post", "endpoint": "/api/tenant/sample/quiet"})", "Completed"},
        {R"({"type": "api_post", "endpoint": "/api/tenant/sample/publish", "payload": {}})", "Published."},
    };
    for (const Case& c : cases) {
        // Removes the previous row's message, so that a row which shows nothing cannot pass on old
        // text.
        clearSnack();
        launcher.opened.clear();
        dispatch(page, c.action);
        EXPECT_EQ(snackText(), QString::fromUtf8(c.toast)) << c.action;
    }

    const std::size_t fetches = server.requestsTo(kSample).size();
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/quiet", "reload": true})");
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1; }));
}

// A tab directive, from the answer or the action, moves the tabs and ends the handling. If it
// cannot be carried out, the submission goes on as usual, and the wizard's final step leaves the
// wizard altogether.
TEST_F(SduiActionDispatcherTest, ATabDirectiveSwitchesTheTabsOrEndsTheWizard)
{
    DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/sample-tabs"));
    ASSERT_TRUE(loaded(page));
    auto* tabs = page->findChild<SchemaTabsView*>();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 3);
    const int depth = nav->depth();

    // Handled: the rest of the answer (going back) is not looked at.
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/wizard/2", "navigate_back": true})");
    EXPECT_EQ(snackText(), QStringLiteral("Step 2 saved."));
    // The depth check that follows matters as much as the tab: "navigate_back" was set, yet the
    // page is still there.
    EXPECT_TRUE(eventually([&] { return tabs->currentIndex() == 2; }));
    EXPECT_EQ(nav->depth(), depth);

    // The action's own directive, in lower case with blanks, when the answer has none.
    server.route("POST", QStringLiteral("/api/tenant/sample/quiet"), ServerReply::json(json::Object{{"success", true}}));
    // The index 1.7 is cut to 1. The tabs stood at 2 after the step before, so reaching 1 proves
    // that this directive was followed.
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/quiet",
                       "next_action": {"type": " advance_tab ", "target_index": 1.7}})");
    EXPECT_TRUE(eventually([&] { return tabs->currentIndex() == 1; }));

    // A tab that does not exist is not handled: the submission goes on and goes back.
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/quiet", "navigate_back": true,
                       "next_action": {"type": "ADVANCE_TAB", "target_index": 3}})");
    EXPECT_EQ(nav->depth(), depth - 1);

    // The last step returns to the navigator's first page.
    page = open(QStringLiteral("/api/tenant/views/sample-tabs"));
    // An extra page on top makes the stack at least three deep. Going back a single step would
    // then leave two or more, so a depth of 1 shows the return to the first page.
    nav->push(new QWidget);
    ASSERT_GE(nav->depth(), 3);
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/tenant/sample/wizard/3"})");
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(SduiActionDispatcherTest, APostSaleAnswerOpensTheInvoiceActionsAndTheSubmissionEndsWhenItCloses)
{
    DynamicSchemaPage* page = samplePage();
    const int depth = nav->depth();
    bool done = false;
    // Started detached because the submission does not end until the sheet is closed, and the test
    // itself has to close it. The page and the flag are passed as parameters, which the coroutine
    // keeps while it is suspended.
    startDetached([](DynamicSchemaPage* p, bool* flag) -> QCoro::Task<void> {
        json::Object action{{"type", "form_submit"}, {"endpoint", "/api/tenant/sample/checkout"}, {"navigate_back", true}};
        co_await p->dispatchAction(std::move(action));
        *flag = true;
    }(page, &done), "test");
    UnifiedDocumentDispatchSheet* sheet = nullptr;
    // The sheet is searched for under all top-level windows, since it need not be a child of the
    // page's window.
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!sheet)
                sheet = top->findChild<UnifiedDocumentDispatchSheet*>();
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->data().documentId, QStringLiteral("1042"));
    EXPECT_EQ(sheet->data().documentNumber, QStringLiteral("INV-1042"));
    ASSERT_EQ(sheet->data().lines.size(), 2u);
    EXPECT_DOUBLE_EQ(sheet->data().lines[1].lineTotal, 3.25);
    EXPECT_EQ(snackText(), QStringLiteral("Sale completed."));
    // The sale's message is already shown, but the submission is still waiting for the open sheet.
    EXPECT_FALSE(done);
    QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("dispatchSheetClose")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return done; }));
    // The post-sale sheet ends the handling: no going back.
    EXPECT_EQ(nav->depth(), depth);
}

// A leading double slash would normally make "help" the host name. The slashes are reduced to one,
// so the address stays on the configured server.
TEST_F(SduiActionDispatcherTest, OpenUrlJoinsARelativeAddressToTheServerWithOneSlash)
{
    DynamicSchemaPage* page = samplePage();
    dispatch(page, R"({"type": "open_url", "url": "//help/faq"})");
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), server.baseUrl() + QStringLiteral("/help/faq"));

    // Only the schemes the client opens at all.
    for (const char* url : {"mailto:help@example.com", "tel:+15550100", "https://example.com/a"})
        dispatch(page, (std::string(R"({"type": "open_url", "url": ")") + url + "\"}").c_str());
    // The help page plus the three addresses from the loop make 4. The file address that follows
    // must leave this count as it is and show an error.
    EXPECT_EQ(launcher.opened.size(), 4);
    dispatch(page, R"({"type": "open_url", "url": "file:///etc/passwd"})");
    EXPECT_EQ(launcher.opened.size(), 4);
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

// The conversation is found in one of two ways: a given id is opened directly, and otherwise the
// server is asked to create or name one. Without an id or a person or desk to write to, nothing
// happens.
TEST_F(SduiActionDispatcherTest, OpenChatCreatesTheConversationTheServerNames)
{
    DynamicSchemaPage* page = samplePage();
    dispatch(page, R"({"type": "open_chat", "target": "support"})");
    const auto created = server.requestsTo(QStringLiteral("/api/v1/pos/chat/conversations"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(bodyText(created[0]), QStringLiteral(R"({"type":"support"})"));
    auto* chat = qobject_cast<ChatConversationScreen*>(nav->top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), QStringLiteral("Help & Support Live Desk"));
    // Puts the sample page back on top, so that the next check of the top screen cannot be met by
    // this chat.
    nav->pop();

    // A given id opens that conversation without asking; its text form is read.
    server.clearRequests();
    dispatch(page, R"({"type": "open_chat", "params": {"conversation_id": "12", "name": "Ada"}})");
    chat = qobject_cast<ChatConversationScreen*>(nav->top());
    ASSERT_TRUE(chat);
    // The action gave the id as the text "12", and the screen holds the number 12.
    EXPECT_EQ(chat->conversationId(), 12);
    EXPECT_EQ(chat->title(), QStringLiteral("Ada"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/chat/conversations")).empty());
    nav->pop();

    // Nothing to open: no request, nothing shown.
    const int depth = nav->depth();
    dispatch(page, R"({"type": "open_chat"})");
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/chat/conversations")).empty());

    // An answer without an id is an error, never someone else's conversation.
    server.posRoute("POST", QStringLiteral("/chat/conversations"), ServerReply::json(json::Object{{"success", true}}));
    dispatch(page, R"({"type": "open_chat", "user_id": 9})");
    // The depth was read before the action without a target, so this covers both actions: neither
    // opened a screen.
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Could not open conversation: ")));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

// The named form fields become the query of the new address. "  red shoes " is trimmed and its
// inner blank written as "+", the empty field is left out, and the existing "x=1" is kept, giving
// "?x=1&q=red+shoes".
TEST_F(SduiActionDispatcherTest, FilterViewReplacesThePageWithTheFilteredView)
{
    DynamicSchemaPage* page = samplePage();
    page->setFormValue(QStringLiteral("q"), json::str(QStringLiteral("  red shoes ")));
    page->setFormValue(QStringLiteral("empty"), json::str(QString()));
    const int depth = nav->depth();
    dispatch(page, R"({"type": "filter_view", "endpoint": "/api/tenant/views/sample?x=1", "fields": ["q", "empty"]})");
    EXPECT_EQ(nav->depth(), depth);
    ASSERT_TRUE(topPage());
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample?x=1&q=red+shoes"));

    // Sent to the page now on top, since the first filter replaced the sample page.
    dispatch(const_cast<DynamicSchemaPage*>(topPage()), R"({"type": "filter_view"})");
    EXPECT_EQ(snackText(), QStringLiteral("This search action is missing an endpoint."));
}

// A field the page masks holds a secret by that fact, whatever its name: its value stays out of the
// filtered view's address, where logs and history would keep it.
TEST_F(SduiActionDispatcherTest, AMaskedFieldStaysOutOfTheFilteredViewsAddress)
{
    const QString route = QStringLiteral("/api/tenant/views/keys");
    // Two inputs that differ in "obscure", so that the difference in the resulting address can
    // come from the masking.
    server.route("GET", route, ServerReply::json(parsedObject(R"({"title": "Keys", "components": [
        {"type": "text_input", "name": "access_key", "label": "Access key", "obscure": true},
        {"type": "text_input", "name": "q", "label": "Search"}]})")));
    DynamicSchemaPage* page = open(route);
    ASSERT_TRUE(loaded(page));
    auto* key = find<QLineEdit>(page, QStringLiteral("sduiField_access_key"));
    auto* search = find<QLineEdit>(page, QStringLiteral("sduiField_q"));
    ASSERT_TRUE(key && search);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // Typed through the widgets, so the values reach the form the way a user's input does.
    QTest::keyClicks(key, QStringLiteral("abcd"));
    QTest::keyClicks(search, QStringLiteral("shoes"));
    // No "fields" list is given, so the form's values are the candidates. Both inputs are filled,
    // yet only "q" appears in the address.
    dispatch(page, R"({"type": "filter_view", "endpoint": "/api/tenant/views/keys"})");
    ASSERT_TRUE(topPage());
    EXPECT_EQ(topPage()->inputs().route, route + QStringLiteral("?q=shoes"));
}

// The hand-off goes through a slot that is shared by the whole process and holds one entry. Each
// action fills the slot and opens the sale screen, which leaves the entry in place at this point.
TEST_F(SduiActionDispatcherTest, APrescriptionWaitsInTheSlotForTheCounterSale)
{
    DynamicSchemaPage* page = samplePage();
    const int depth = nav->depth();
    dispatch(page, R"({"type": "load_repair_to_pos", "payload": {"ticket_id": 4}})");
    // The payload brings its own "_handoff_kind" of "repair". It must be overwritten with "rx", or
    // the payload could pass itself off as the other kind.
    dispatch(page, R"({"type": "LOAD_RX_TO_POS", "payload": {"rx_id": 5, "_handoff_kind": "repair"}})");
    EXPECT_EQ(nav->depth(), depth + 2);
    // Compares the class name, which needs no include of the screen's header.
    EXPECT_STREQ(nav->top()->metaObject()->className(), "PosScreen");
    // The later hand-off replaced the earlier one; the kind is the action's.
    const std::optional<json::Object> taken = RxCartHandoff::instance().take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(json::writeString(*taken), QStringLiteral(R"({"rx_id":5,"_handoff_kind":"rx"})"));
    // Taking empties the slot, so the same prescription cannot be loaded twice.
    EXPECT_FALSE(RxCartHandoff::instance().take());

    // A payload that is a list is dropped, leaving the kind alone. Taking the entry below also
    // clears the shared slot for whatever runs next.
    dispatch(page, R"({"type": "load_rx_to_pos", "payload": [1]})");
    EXPECT_EQ(json::writeString(*RxCartHandoff::instance().take()), QStringLiteral(R"({"_handoff_kind":"rx"})"));
}

// A dialog action opens the attendance dialog when its target or endpoint names clocking in;
// another name such as "confirm" opens none. The action then lasts until the dialog is closed.
TEST_F(SduiActionDispatcherTest, TheAttendanceDialogOpensForClockNamesWithoutInventingAStore)
{
    DynamicSchemaPage* page = samplePage();
    dispatch(page, R"({"type": "dialog", "target": "confirm"})");
    EXPECT_FALSE(window->findChild<PosClockInDialog*>());

    bool done = false;
    // Detached for the same reason as the sale sheet: the test has to close the dialog that the
    // action waits for.
    startDetached([](DynamicSchemaPage* p, bool* flag) -> QCoro::Task<void> {
        json::Object action{{"type", "Dialog"}, {"endpoint", "staff_clock_in"}};
        co_await p->dispatchAction(std::move(action));
        *flag = true;
    }(page, &done), "test");
    PosClockInDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = window->findChild<PosClockInDialog*>()) != nullptr; }));
    // No store is selected: none is sent, never a guessed one.
    EXPECT_FALSE(dialog->storeId());
    EXPECT_EQ(dialog->serverBaseUrl(), server.baseUrl());
    // Read before the dialog is closed, because closing it reloads the page, even when it was
    // rejected as here.
    const std::size_t fetches = server.requestsTo(kSample).size();
    dialog->reject();
    EXPECT_TRUE(eventually([&] { return done; }));
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1; }));
}

} // namespace
