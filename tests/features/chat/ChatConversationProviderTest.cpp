/*
 * Runs a ChatConversationProvider against a local test server and checks what loading, polling,
 * sending, dismissing and reacting do to its list, signals and stored preferences. Tests queue
 * replies for the messages route, trigger a load through start(), poll() or the hand-moved clock,
 * then read the provider and the requests the server recorded. The queue is shared by the route
 * handler and the test body, so a reply has to be in place before the load that should get it.
 * Sends, reactions and polishing use routes that the tests set up themselves.
 */
#include "features/chat/ChatConversationProvider.h"

#include "support/ApiTestFixture.h"
#include "support/Eventually.h"
#include "support/ManualTickers.h"

#include <QSignalSpy>
#include <QTest>

#include <deque>

using testserver::RecordedRequest;
using testserver::ServerReply;

namespace {

// The 1 in the path is the conversation id that SetUp gives the provider; with another id there,
// loads would miss the queued answers.
const QString kMessages = QStringLiteral("/api/v1/pos/chat/conversations/1/messages");

// A missing sender or text leaves its key out instead of writing null, so tests can tell a message
// without text from one whose text is empty.
json::Object message(int id, std::optional<int> sender, std::optional<QString> text)
{
    json::Object m{{"id", id}};
    if (sender)
        m["sender_id"] = *sender;
    if (text)
        m["message"] = json::str(*text);
    return m;
}

// Wraps the list in a successful answer and adds a promotion only when one is given. The result is
// a ServerReply, so a caller can still chain a delay onto it.
ServerReply page(json::Array messages, std::optional<json::Object> promotion = std::nullopt)
{
    json::Object body{{"success", true}, {"messages", std::move(messages)}};
    if (promotion)
        body["active_promotion"] = *promotion;
    return ServerReply::json(body);
}

} // namespace

class ChatConversationProviderTest : public ApiTestFixture {
protected:
    // The base SetUp has to run first, because the route and the provider below already use the
    // inherited server, api and prefs.
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        server.route("GET", kMessages, [this](RecordedRequest&) {
            // With {a, b} queued, the first load gets a and takes it out; the second and later
            // loads get b until a test replaces the queue.
            if (answers.size() > 1) {
                ServerReply next = answers.front();
                answers.pop_front();
                return next;
            }
            // An empty queue still answers with a valid empty page, so tests that are not about
            // messages need not queue one.
            return answers.empty() ? page({}) : answers.front();
        });
        provider = std::make_unique<ChatConversationProvider>(1, api.get(), prefs.get());
    }

    // Starts the screen's holder and waits for its first load.
    void start(std::optional<QString> own = QStringLiteral("1"))
    {
        provider->start(std::move(own));
        // A recorded request only means the server was asked. The short wait after it gives the
        // provider time to handle the answer. ASSERT_TRUE needs a void function and leaves only
        // this helper when it fails.
        ASSERT_TRUE(eventually([this] { return loads() == 1; }));
        QTest::qWait(20);
    }
    // One poll, to its end.
    void poll() { blockingWait(provider->loadMessages(true)); }
    // Counts requests that reached the server, not answers the provider has handled, so tests that
    // need the result also wait for the poll to end.
    int loads() const { return int(server.requestsTo(kMessages).size()); }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const ChatMessageModel& m : provider->messages()->newestFirst())
            ids << m.id;
        return ids;
    }
    // Reads the preference itself rather than asking the provider, so it shows what was really
    // written. A key that was never stored gives an empty list.
    QStringList storedDismissals() const
    {
        const std::optional<QString> stored = prefs->readText(QStringLiteral("dismissed_promotions"));
        QStringList out;
        if (!stored)
            return out;
        const json::Value list = json::parse(*stored);
        for (const json::Value& v : list.as_array())
            out << json::textForm(v);
        return out;
    }

    // Members are destroyed in reverse order, so the provider below goes before the queue and this
    // clock.
    ManualTickers clock;
    // Answers of the messages route in turn; the last one stays.
    std::deque<ServerReply> answers;
    // Held by pointer so that a test can destroy the provider halfway or put a fresh one in its
    // place.
    std::unique_ptr<ChatConversationProvider> provider;
};

TEST_F(ChatConversationProviderTest, PollsEveryFourSecondsOneAtATimeAndNeverAfterItIsGone)
{
    start();
    // One millisecond short of the period must start nothing; the single millisecond added
    // afterwards makes 4000 and brings the second load.
    clock.advance(3999);
    QTest::qWait(20);
    EXPECT_EQ(loads(), 1);
    clock.advance(1);
    // Waiting for the poll to end matters as much as the count: a tick that falls into a running
    // poll starts nothing, which would spoil the next part.
    ASSERT_TRUE(eventually([this] { return loads() == 2 && !provider->isPolling(); }));

    // A poll that is slow to answer is not joined by a second one.
    answers = {page({}).after(300)};
    // The answer takes 300 ms of real time while the clock is moved by hand, so both ticks fall
    // within one request and the count goes from 2 to 3, not 4.
    clock.advance(4000);
    EXPECT_TRUE(provider->isPolling());
    clock.advance(4000);
    ASSERT_TRUE(eventually([this] { return !provider->isPolling(); }));
    EXPECT_EQ(loads(), 3);

    // The 40000 ms that follow would hold ten polls. The count has to stay at 3, and the clock
    // must have no live ticker left.
    provider.reset();
    clock.advance(40000);
    QTest::qWait(50);
    EXPECT_EQ(loads(), 3);
    EXPECT_EQ(clock.alive(), 0);
}

TEST_F(ChatConversationProviderTest, OnlyANewNewestMessageFromSomeoneElseAlertsOnce)
{
    answers = {page({message(1, 2, QStringLiteral("Welcome"))})};
    start();
    // Created after start(), so it records only what the polls cause. The first load has its own
    // test.
    QSignalSpy alerts(provider.get(), &ChatConversationProvider::newMessageFromOthers);

    // An empty optional means no signal at all, while an empty string means a signal whose text is
    // empty; the step with empty text needs that difference.
    struct Step {
        const char* what;
        json::Array list;
        std::optional<QString> alert;
    };
    // The user is "1", the default of start(), so senders 2 and 3 are someone else and m3 is the
    // user's own.
    const json::Object m1 = message(1, 2, QStringLiteral("Welcome"));
    const json::Object m2 = message(2, 2, QStringLiteral("Any update?"));
    const json::Object m3 = message(3, 1, QStringLiteral("Yes, one moment"));
    const json::Object m4 = message(4, std::nullopt, QStringLiteral("System note"));
    const json::Object m5 = message(5, 2, std::nullopt);
    const json::Object m6 = message(6, 2, QString());
    const json::Object m7 = message(7, 3, QStringLiteral("First of two"));
    const json::Object m8 = message(8, 2, QStringLiteral("Second of two"));
    // Keeps the id of m4 and changes only the text, so the list has the same length and ids but
    // other content.
    json::Object m4edited = m4;
    m4edited["message"] = "System note (edited)";
    // The steps build on each other: all poll the same provider, so each list is met with the one
    // before it already shown. Moving or removing a step changes what the next one tests. The last
    // step adds two foreign messages at once and expects a single alert with the text of the newer
    // one.
    const Step steps[] = {
        {"the same list", {m1}, std::nullopt},
        {"a new message from someone else", {m1, m2}, QStringLiteral("Any update?")},
        {"the user's own", {m1, m2, m3}, std::nullopt},
        {"no sender", {m1, m2, m3, m4}, std::nullopt},
        {"as many, changed", {m1, m2, m3, m4edited}, std::nullopt},
        {"fewer", {m1, m2}, std::nullopt},
        {"old ones come back", {m1, m2, m3, m4}, std::nullopt},
        {"without text", {m1, m2, m3, m4, m5}, QStringLiteral("New message received")},
        {"with empty text", {m1, m2, m3, m4, m5, m6}, QString()},
        {"two at once", {m1, m2, m3, m4, m5, m6, m7, m8}, QStringLiteral("Second of two")},
    };
    for (const Step& step : steps) {
        // Without this the spy would still hold earlier alerts, and both the count and at(0) would
        // speak about a previous step.
        alerts.clear();
        answers = {page(step.list)};
        poll();
        if (step.alert) {
            ASSERT_EQ(alerts.size(), 1) << step.what;
            EXPECT_EQ(alerts.at(0).at(0).toString(), *step.alert) << step.what;
        } else {
            EXPECT_EQ(alerts.size(), 0) << step.what;
        }
        EXPECT_EQ(provider->messages()->rowCount(), int(step.list.size())) << step.what;
    }
    // Shown newest first: the last row is the newest message.
    EXPECT_EQ(provider->messages()->at(provider->messages()->rowCount() - 1).id, QStringLiteral("8"));
    // With eight messages the last row is 7 and holds id 8, so the model's rows run from oldest to
    // newest while shownIds() runs the other way.
    EXPECT_EQ(shownIds().first(), QStringLiteral("8"));
}

TEST_F(ChatConversationProviderTest, TheFirstListNeverAlertsAndWithoutASignedInUserEverySenderIsSomeoneElse)
{
    answers = {page({message(1, 1, QStringLiteral("a")), message(2, 2, QStringLiteral("b"))})};
    // Created before start(), unlike in the test above, so that an alert from the first load would
    // be caught.
    QSignalSpy alerts(provider.get(), &ChatConversationProvider::newMessageFromOthers);
    start(std::nullopt);
    EXPECT_EQ(alerts.size(), 0);
    // Row 0 comes from sender 1, who would be the user under the default start(); without a user
    // id it belongs to someone else.
    EXPECT_FALSE(provider->messages()->isOwn(0));

    // The new message is from sender 1 again. It alerts here, although the same sender is silent
    // when "1" is signed in.
    answers = {page({message(1, 1, QStringLiteral("a")), message(2, 2, QStringLiteral("b")),
                     message(3, 1, QStringLiteral("from user 1"))})};
    poll();
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ChatConversationProviderTest, AnOlderAnswerThatArrivesAfterANewerOneChangesNothing)
{
    // The first load gets the slow, shorter list and the poll after it the quick, longer one, so
    // the answers arrive in the opposite order to the requests.
    answers = {page({message(1, 2, QStringLiteral("old"))}).after(300),
               page({message(1, 2, QStringLiteral("old")), message(2, 2, QStringLiteral("new"))})};
    QSignalSpy alerts(provider.get(), &ChatConversationProvider::newMessageFromOthers);
    provider->start(QStringLiteral("1"));
    // The slow page must be taken from the queue by the first load before the poll starts;
    // otherwise the poll could be the one to get it.
    ASSERT_TRUE(eventually([this] { return loads() == 1; }));
    poll();
    EXPECT_EQ(shownIds(), (QStringList{"2", "1"}));
    // Outlasts the 300 ms delay, so the older answer has come in by the time the list is compared
    // again.
    QTest::qWait(400);
    EXPECT_EQ(shownIds(), (QStringList{"2", "1"}));
    // The poll's answer is the first list to be shown, so message 2 counts as part of a first list
    // and stays silent.
    EXPECT_EQ(alerts.size(), 0);
}

TEST_F(ChatConversationProviderTest, AFailedFirstLoadEndsTheSpinnerButAnUnsuccessfulAnswerDoesNot)
{
    answers = {ServerReply::json(json::Object{{"message", "Server Error"}}, 500)};
    start();
    EXPECT_FALSE(provider->isLoading());

    provider = std::make_unique<ChatConversationProvider>(1, api.get(), prefs.get());
    // Here success is the text "yes" and not the boolean true. Such an answer leaves the spinner
    // on, and the good page queued behind it is what ends it.
    answers = {ServerReply::json(json::Object{{"success", "yes"}, {"messages", json::Array{}}}),
               page({message(1, 2, QStringLiteral("hello"))})};
    start();
    EXPECT_TRUE(provider->isLoading());
    poll();
    EXPECT_FALSE(provider->isLoading());
    EXPECT_EQ(shownIds(), (QStringList{"1"}));
}

TEST_F(ChatConversationProviderTest, AnswersOfAnotherShapeAreFailedLoadsThatChangeNothing)
{
    // Gives the provider a message and an announcement to lose, so a bad answer that is partly
    // applied becomes visible.
    answers = {page({message(1, 2, QStringLiteral("kept"))}, json::Object{{"id", 9}, {"title", "Kept"}})};
    start();
    // Each body says success and has one field of the wrong type. In the last three the message
    // list itself is valid and empty, so applying it before the other fields are checked would
    // wipe the shown message.
    const std::string_view bad[] = {
        R"({"success": true, "messages": {"id": 1}})",
        R"({"success": true, "messages": [], "active_promotion": "sale"})",
        R"({"success": true, "messages": [], "ai_suggestions": ["ok", 2]})",
        R"({"success": true, "messages": [], "ai_suggestions": "ok"})",
    };
    for (std::string_view body : bad) {
        answers = {ServerReply::json(json::parse(body))};
        poll();
        EXPECT_EQ(shownIds(), (QStringList{"1"})) << body;
        // Stops the test before the next line reads the title of an announcement that is not
        // there.
        ASSERT_TRUE(provider->announcement()) << body;
        EXPECT_EQ(provider->announcement()->title, QStringLiteral("Kept"));
    }
}

TEST_F(ChatConversationProviderTest, ADismissedAnnouncementStaysHiddenIsRememberedOnceAndTheServerIsTold)
{
    // The store holds ids as text, with one entry that is no number. The entry "soon" is left out
    // of dismissedIds(), yet it has to survive when the list is written again.
    prefs->writeText(QStringLiteral("dismissed_promotions"), QStringLiteral(R"(["4", "soon", "12"])"));
    answers = {page({}, json::Object{{"id", "12"}, {"title", "Old news"}})};
    start();
    EXPECT_FALSE(provider->announcement());
    EXPECT_EQ(provider->dismissedIds(), (QSet<qint64>{4, 12}));

    answers = {page({}, json::Object{{"id", 5}, {"title", "Spring sale"}, {"cta_url", "https://x.example"}})};
    poll();
    ASSERT_TRUE(provider->announcement());
    blockingWait(provider->dismissAnnouncement());
    EXPECT_FALSE(provider->announcement());
    // The new id goes to the end and the earlier entries keep their order, including the one that
    // could not be read as a number.
    EXPECT_EQ(storedDismissals(), (QStringList{"4", "soon", "12", "5"}));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/chat/promotions/5/dismiss")).size(), 1u);
    // The queue's last page stays, so this poll is offered promotion 5 again and the provider has
    // to keep it hidden.
    poll();
    EXPECT_FALSE(provider->announcement());
}

TEST_F(ChatConversationProviderTest, ClosingAnAnnouncementAlreadyStoredKeepsTheListAndStillTellsTheServer)
{
    answers = {page({}, json::Object{{"id", 5}, {"title", "Spring sale"}})};
    start();
    ASSERT_TRUE(provider->announcement());
    // Closed meanwhile in another conversation.
    prefs->writeText(QStringLiteral("dismissed_promotions"), QStringLiteral(R"(["5"])"));
    // The store gained the id after the provider had loaded. Dismissing must not add a second "5",
    // and the server still has to receive its one request.
    blockingWait(provider->dismissAnnouncement());
    EXPECT_EQ(storedDismissals(), (QStringList{"5"}));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/chat/promotions/5/dismiss")).size(), 1u);
}

TEST_F(ChatConversationProviderTest, AnAnnouncementWithoutAnIdComesBackAndAFailedWriteStillHidesItForTheScreen)
{
    // Without an id there is nothing to remember the dismissal by: the card goes, no preference is
    // written, and the next poll brings it back.
    answers = {page({}, json::Object{{"title", "No id"}})};
    start();
    blockingWait(provider->dismissAnnouncement());
    EXPECT_FALSE(provider->announcement());
    EXPECT_FALSE(prefs->contains(QStringLiteral("dismissed_promotions")));
    poll();
    ASSERT_TRUE(provider->announcement());

    // A store that cannot be written: the card still goes for this screen, and the server is still told.
    AppPreferences broken(dir.filePath(QStringLiteral("broken.ini")));
    broken.setFailing(true);
    ChatConversationProvider other(1, api.get(), &broken);
    // Both providers read the same route and queue. The clock is not advanced here, so the first
    // one does not poll and take this answer.
    answers = {page({}, json::Object{{"id", 8}})};
    other.start(QStringLiteral("1"));
    // Waits for the card instead of using loads(), which already counts the requests of the first
    // provider.
    ASSERT_TRUE(eventually([&other] { return other.announcement().has_value(); }));
    blockingWait(other.dismissAnnouncement());
    EXPECT_FALSE(other.announcement());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/chat/promotions/8/dismiss")).size(), 1u);
    // The server offers promotion 8 again. The write failed, so only what this provider holds in
    // memory can keep the card away.
    blockingWait(other.loadMessages(true));
    EXPECT_FALSE(other.announcement());
}

TEST_F(ChatConversationProviderTest, TextGoesAsJsonAndTheStoredMessageHeadsTheList)
{
    // Written out in full because page() has no place for suggestions.
    answers = {ServerReply::json(json::Object{{"success", true}, {"messages", json::Array{}},
                                              {"ai_suggestions", json::Array{"Thanks!"}}})};
    start();
    // The answer may still be on its way on a busy machine: the first load ends with it.
    ASSERT_TRUE(eventually([this] { return !provider->isLoading(); }));
    EXPECT_EQ(provider->suggestions(), QStringList{QStringLiteral("Thanks!")});
    server.route("POST", QStringLiteral("/api/v1/pos/chat/messages"),
                 ServerReply::json(json::Object{{"success", true}, {"message", message(41, 1, QStringLiteral("Hello"))}}));

    // Blank text without an attachment ends as skipped and posts nothing, so the single request
    // counted below belongs to the second call.
    EXPECT_EQ(blockingWait(provider->send(QStringLiteral("   "))), ChatConversationProvider::SendOutcome::skipped);
    EXPECT_EQ(blockingWait(provider->send(QStringLiteral("  Hello "))), ChatConversationProvider::SendOutcome::sent);
    const auto posts = server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages"));
    ASSERT_EQ(posts.size(), 1u);
    // Compares the exact bytes: the id goes as a number, and the spaces around the text are gone.
    EXPECT_EQ(posts[0].body, QByteArray(R"({"conversation_id":1,"message":"Hello"})"));
    // The messages route still answers with an empty list, so id 41 can only have come from the
    // answer to the post.
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("41")});
    EXPECT_TRUE(provider->suggestions().isEmpty());
}

TEST_F(ChatConversationProviderTest, AnAttachmentGoesAsAMultipartFormAndIsKeptWhenTheSendFails)
{
    start();
    ChatAttachment file;
    file.bytes = QByteArray("%PDF-1.4 menu");
    file.fileName = QStringLiteral("menu.pdf");
    file.kind = QStringLiteral("document");
    file.size = file.bytes.size();
    provider->setAttachment(file);

    // The notice is made of a fixed prefix and the message in this answer. Its second argument is
    // true for this failure, while the polishing test expects false for a success.
    server.route("POST", QStringLiteral("/api/v1/pos/chat/messages"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "Storage is full."}}, 422));
    QSignalSpy notices(provider.get(), &ChatConversationProvider::notice);
    EXPECT_EQ(blockingWait(provider->send(QString())), ChatConversationProvider::SendOutcome::failed);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("Failed to send message: Storage is full."));
    EXPECT_TRUE(notices.at(0).at(1).toBool());
    ASSERT_TRUE(provider->attachment());
    // A flag left on would turn the retry below into a skipped send, as the call with "again"
    // shows.
    EXPECT_FALSE(provider->isSending());

    server.route("POST", QStringLiteral("/api/v1/pos/chat/messages"),
                 ServerReply::json(json::Object{{"success", true}, {"message", message(42, 1, QString())}}).after(200));
    // Not awaited yet, so the send stays open during the 200 ms delay and the next call meets it
    // halfway.
    auto first = provider->send(QString());
    EXPECT_TRUE(provider->isSending());
    EXPECT_EQ(blockingWait(provider->send(QStringLiteral("again"))), ChatConversationProvider::SendOutcome::skipped);
    EXPECT_EQ(blockingWait(std::move(first)), ChatConversationProvider::SendOutcome::sent);
    EXPECT_FALSE(provider->attachment());

    // One failed and one successful post; the skipped call left no request.
    const auto posts = server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages"));
    ASSERT_EQ(posts.size(), 2u);
    const RecordedRequest& sent = posts.back();
    EXPECT_EQ(sent.multipartField("conversation_id")->content, QByteArray("1"));
    // The message part is present even when there is no text, with empty content.
    EXPECT_EQ(sent.multipartField("message")->content, QByteArray());
    const auto part = sent.multipartField("attachment");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, QStringLiteral("menu.pdf"));
    EXPECT_EQ(part->content, file.bytes);
}

TEST_F(ChatConversationProviderTest, PolishingGivesTheServersTextOrNothingAndReactionsReloadWhenConfirmed)
{
    start();
    server.route("POST", QStringLiteral("/api/v1/pos/chat/ai/autocorrect"),
                 ServerReply::json(json::Object{{"success", true}, {"corrected", "Can I get an update?"}}));
    QSignalSpy notices(provider.get(), &ChatConversationProvider::notice);
    EXPECT_EQ(blockingWait(provider->polish(QStringLiteral(" can i get a update "))), QStringLiteral("Can I get an update?"));
    EXPECT_EQ(server.lastRequest()->body, QByteArray(R"({"message":"can i get a update"})"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), QString::fromUtf8("Polished with AI ✨"));
    EXPECT_FALSE(notices.at(0).at(1).toBool());

    // On a failed answer the caller gets no text and no notice appears, so the count stays at 1.
    server.route("POST", QStringLiteral("/api/v1/pos/chat/ai/autocorrect"), ServerReply::json(json::Object{}, 503));
    EXPECT_FALSE(blockingWait(provider->polish(QStringLiteral("hello"))));
    EXPECT_EQ(notices.size(), 1);

    server.route("POST", QStringLiteral("/api/v1/pos/chat/messages/{id}/reactions"),
                 ServerReply::json(json::Object{{"success", true}}));
    const int before = loads();
    // The reload belongs to the awaited call, which is why the count can be compared right
    // afterwards without a further wait.
    blockingWait(provider->toggleReaction(QStringLiteral("42"), QString::fromUtf8("👍")));
    const auto reactions = server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages/42/reactions"));
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].body, QByteArray(R"({"emoji":"👍"})"));
    EXPECT_EQ(loads(), before + 1);

    // An id that could retarget the request is never sent; a refusal reloads nothing.
    const size_t sent = server.requests().size();
    // Put into the path, ".." would turn messages/../reactions into chat/reactions. The check
    // counts requests to every route, since such a request would not show up under the messages
    // path.
    blockingWait(provider->toggleReaction(QStringLiteral(".."), QString::fromUtf8("👍")));
    EXPECT_EQ(server.requests().size(), sent);
    // The status is 200, so only the success field says that the reaction was refused.
    server.route("POST", QStringLiteral("/api/v1/pos/chat/messages/{id}/reactions"),
                 ServerReply::json(json::Object{{"success", false}}, 200));
    blockingWait(provider->toggleReaction(QStringLiteral("42"), QString::fromUtf8("👍")));
    EXPECT_EQ(loads(), before + 1);
}
