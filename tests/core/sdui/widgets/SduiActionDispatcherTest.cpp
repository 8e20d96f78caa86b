#include "SduiPageFixture.h"

#include "core/sdui/SduiFormState.h"
#include "core/sdui/SduiOfflineRule.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"
#include "core/storage/OutboxMutation.h"

#include <QFile>
#include <QPushButton>
#include <QUuid>

using testserver::ServerReply;

namespace {

const QString kSample = QStringLiteral("/api/tenant/views/sample");
const QString kNotes = QStringLiteral("/api/v1/tenant/customers/42/notes");

json::Object obj(const char* text) { return json::parse(std::string_view(text)).as_object(); }

class SduiActionDispatcherTest : public SduiPageFixture {
protected:
    // A sync engine that believes it is offline, so that queued changes stay in the outbox.
    void offlineEngine()
    {
        makeEngine();
        connectivity.goOffline();
    }

    std::vector<OutboxMutation> outbox() { return blockingWait(db->pendingMutations()); }

    // The sample page, loaded.
    DynamicSchemaPage* samplePage()
    {
        DynamicSchemaPage* page = open(kSample);
        EXPECT_TRUE(loaded(page));
        return page;
    }

    QPushButton* button(const QWidget* root, const QString& label)
    {
        for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("sduiButton"))) {
            if (b->text() == label && b->isVisibleTo(window.get()))
                return b;
        }
        ADD_FAILURE() << "no button " << label.toStdString();
        return nullptr;
    }

    void dispatch(DynamicSchemaPage* page, const char* action) { blockingWait(page->dispatchAction(obj(action))); }

    const DynamicSchemaPage* topPage() const { return qobject_cast<DynamicSchemaPage*>(nav->top()); }
};

} // namespace

TEST_F(SduiActionDispatcherTest, ATypeInCapitalsWithBlanksNavigates)
{
    DynamicSchemaPage* page = samplePage();
    // A real click on the page's button whose type is " Navigate_To ".
    QTest::mouseClick(button(page, QStringLiteral("Open the grid view")), Qt::LeftButton);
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

    dispatch(page, R"({"type": "navigate"})");
    EXPECT_EQ(nav->depth(), depth + 1);
    EXPECT_EQ(snackText(), QStringLiteral("Navigation action is missing an endpoint."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

TEST_F(SduiActionDispatcherTest, ActionsWithoutAKnownTypeDoNothing)
{
    DynamicSchemaPage* page = samplePage();
    server.clearRequests();
    const int depth = nav->depth();
    for (const char* action : {R"({"endpoint": "/api/v1/tenant/customers/42/notes"})",
                               R"({"type": "teleport", "endpoint": "/api/v1/tenant/customers/42/notes"})",
                               R"({"type": null, "action_type": null, "route": "sample"})"})
        dispatch(page, action);
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_TRUE(snackText().isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SduiActionDispatcherTest, AHookThatTakesTheActionStopsItBeforeTheClientIsAsked)
{
    int clientAsked = 0;
    std::vector<json::Object> seen;
    SduiActionDispatcher::Fields fields;
    fields.apiClientGetter = [&]() -> ApiClient* {
        ++clientAsked;
        return api.get();
    };
    fields.beforeDispatch = [&](QWidget*, json::Object action) -> QCoro::Task<bool> {
        seen.push_back(action);
        return [](bool take) -> QCoro::Task<bool> { co_return take; }(json::readString(action, "type") == u"api_post");
    };
    SduiActionDispatcher dispatcher(fields);
    blockingWait(dispatcher.dispatch(window.get(), obj(R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes"})")));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(clientAsked, 0);
    EXPECT_TRUE(server.requests().empty());

    // Let through, the client is asked once at entry and once for the request.
    blockingWait(dispatcher.dispatch(window.get(), obj(R"({"type": "teleport"})")));
    EXPECT_EQ(clientAsked, 1);
}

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
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entity, QStringLiteral("notes"));
    EXPECT_EQ(queued[0].endpoint, kNotes);
    EXPECT_EQ(queued[0].method, QStringLiteral("POST"));
    EXPECT_EQ(queued[0].op, QStringLiteral("mutation"));
    EXPECT_EQ(json::readString(queued[0].payload, "text"), QStringLiteral("Asked for a call back about the loyalty tier"));
    EXPECT_EQ(QUuid(queued[0].externalId).version(), QUuid::Random);
    EXPECT_EQ(engine->unsyncedCount(), 1);
}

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
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "The note is too long."}}, 422));
    dispatch(page, R"({"type": "api_post", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "x"}})");
    EXPECT_EQ(snackText(), QStringLiteral("The note is too long."));

    // A request refused before it was sent: another origin.
    clearSnack();
    dispatch(page, R"({"type": "api_post", "endpoint": "http://other.example/api/v1/tenant/customers/42/notes",
                       "payload": {"text": "x"}})");
    EXPECT_EQ(snackText(), QStringLiteral("SDUI endpoint is outside the configured API origin."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());

    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/tenant/customers/42/notes")).size() == 1u);
}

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
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("The change could not be saved offline: "))) << snackText().toStdString();
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
}

TEST_F(SduiActionDispatcherTest, FormSubmitSendsThePayloadUnderTheFormValues)
{
    DynamicSchemaPage* page = samplePage();
    page->setFormValue(QStringLiteral("b"), json::Value(2));
    const int depth = nav->depth();
    dispatch(page, R"({"type": "submit_form", "endpoint": "/api/tenant/sample/submit", "method": "patch",
                       "payload": {"a": 1, "b": 1}, "navigate_back": true})");
    const auto sent = server.requestsTo(QStringLiteral("/api/tenant/sample/submit"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QByteArray("PATCH"));
    EXPECT_EQ(bodyText(sent[0]), QStringLiteral(R"({"a":1,"b":2,"note":"Prefers oat milk","customer_id":42})"));
    EXPECT_EQ(snackText(), QStringLiteral("Sample saved."));
    EXPECT_EQ(nav->depth(), depth - 1);
}

TEST_F(SduiActionDispatcherTest, FormSubmitValidatesAndQueuesLikeAnyWrite)
{
    offlineEngine();
    DynamicSchemaPage* page = samplePage();
    QWidget* input = find(page, QStringLiteral("sduiText"));
    bool valid = false;
    SduiFormState::of(input)->addCheck(input, [&valid] { return valid; });
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/v1/tenant/customers/42/notes"})");
    EXPECT_EQ(snackText(), QStringLiteral("Please correct the highlighted fields."));
    EXPECT_TRUE(server.requestsTo(kNotes).empty());

    // Queued with "reload" and "navigate_back": the message, a reload, and back.
    valid = true;
    server.route("POST", kNotes, ServerReply::json(json::Object{{"message", "Bad gateway"}}, 502));
    const int depth = nav->depth();
    const std::size_t fetches = server.requestsTo(kSample).size();
    dispatch(page, R"({"type": "form_submit", "endpoint": "/api/v1/tenant/customers/42/notes", "payload": {"text": "Hi"},
                       "reload": true, "navigate_back": true})");
    EXPECT_EQ(snackText(), SduiOfflineRule::savedOfflineMessage);
    EXPECT_EQ(nav->depth(), depth - 1);
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1; }));
    const std::vector<OutboxMutation> queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(json::writeString(queued[0].payload).contains(QStringLiteral(R"("text":"Hi","note":"Prefers oat milk")")), true);
}

TEST_F(SduiActionDispatcherTest, ARunningButtonIsNotStartedAgain)
{
    DynamicSchemaPage* page = samplePage();
    server.route("POST", kNotes, [](testserver::RecordedRequest&) {
        return ServerReply::json(json::Object{{"message", "Note added."}}).after(300);
    });
    QPushButton* add = button(page, QStringLiteral("Add note for Grace"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_FALSE(add->isEnabled());
    add->click(); // even a programmatic second click
    EXPECT_TRUE(eventually([&] { return add->isEnabled(); }));
    EXPECT_EQ(server.requestsTo(kNotes).size(), 1u);
    EXPECT_EQ(snackText(), QStringLiteral("Note added."));
}

TEST_F(SduiActionDispatcherTest, ReloadRefreshAndBack)
{
    DynamicSchemaPage* page = samplePage();
    const std::size_t fetches = server.requestsTo(kSample).size();
    dispatch(page, R"({"type": "reload_component"})");
    EXPECT_TRUE(eventually([&] { return server.requestsTo(kSample).size() == fetches + 1 && loaded(page); }));

    // With a route, "refresh" replaces the page.
    const int depth = nav->depth();
    dispatch(page, R"({"type": "refresh", "target": "sample-grid"})");
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_EQ(topPage()->inputs().route, QStringLiteral("/api/tenant/views/sample-grid"));

    dispatch(const_cast<DynamicSchemaPage*>(topPage()), R"({"type": "pop"})");
    EXPECT_EQ(nav->depth(), depth - 1);
}
