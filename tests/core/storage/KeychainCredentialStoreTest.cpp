#include "core/storage/FallbackCredentialStore.h"
#include "core/storage/KeychainCredentialStore.h"
#include "core/utils/BlockingWait.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The credential service in front of the store, answering each request with `reply` after `delayMs`
// (never when negative), as the system's keychain does when it is slow, locked or absent.
class ScriptedKeychainService : public KeychainService {
public:
    KeychainAnswer reply{KeychainAnswer::Status::done, {}, {}};
    int delayMs = 0;
    // Counts `delayMs` from the event loop's next turn, once the store's bound on the request runs: an answer
    // meant to come after the bound then falls due after it, however long a loaded machine pauses the test
    // between the request and its bound.
    bool countFromNextTurn = false;
    std::vector<QPointer<KeychainRequest>> requests;
    std::shared_ptr<int> answersGiven = std::make_shared<int>(0);

    std::unique_ptr<KeychainRequest> start(Operation, const QString&, const QString&, const QString&) override
    {
        auto request = std::make_unique<KeychainRequest>();
        requests.emplace_back(request.get());
        if (delayMs >= 0) {
            KeychainRequest* r = request.get();
            auto answer = [r, answer = reply, given = answersGiven] {
                ++*given;
                r->answer(answer);
            };
            if (countFromNextTurn)
                QTimer::singleShot(0, r, [r, delay = delayMs, answer] { QTimer::singleShot(delay, r, answer); });
            else
                QTimer::singleShot(delayMs, r, answer);
        }
        return request;
    }

    bool everyRequestReleased() const { return allReleased(requests); }

    static bool allReleased(const std::vector<QPointer<KeychainRequest>>& requests)
    {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r.isNull(); });
    }
};

const QString kKey = QStringLiteral("merka_pos.auth_token");

std::unique_ptr<KeychainCredentialStore> keychainStore(ScriptedKeychainService*& keychain,
                                                       std::chrono::milliseconds bound)
{
    auto service = std::make_unique<ScriptedKeychainService>();
    keychain = service.get();
    return std::make_unique<KeychainCredentialStore>(QStringLiteral("merka-pos"), QStringList{kKey}, bound,
                                                     std::move(service));
}

} // namespace

TEST(KeychainCredentialStoreTest, AnswersInTimeBecomeEntriesNoneOrErrors)
{
    ScriptedKeychainService* keychain = nullptr;
    auto store = keychainStore(keychain, 500ms);

    keychain->reply = {KeychainAnswer::Status::done, QStringLiteral("token-1"), {}};
    EXPECT_EQ(blockingWait(store->read(kKey)), QStringLiteral("token-1"));

    keychain->reply = {KeychainAnswer::Status::notFound, {}, {}};
    EXPECT_FALSE(blockingWait(store->read(kKey)).has_value());
    EXPECT_NO_THROW(blockingWait(store->remove(kKey))) << "an entry not found is a delete done";

    keychain->reply = {KeychainAnswer::Status::failed, {}, QStringLiteral("The keyring is locked")};
    try {
        blockingWait(store->write(kKey, QStringLiteral("x")));
        ADD_FAILURE() << "a refused write must throw";
    } catch (const CredentialStoreError& e) {
        EXPECT_STREQ(e.what(), "The keyring is locked");
    }
    EXPECT_THROW(blockingWait(store->removeAll()), CredentialStoreError);
    EXPECT_TRUE(keychain->everyRequestReleased());
}

TEST(KeychainCredentialStoreTest, AnAnswerAfterTheBoundEndsNothingAndReachesNothing)
{
    struct Case {
        const char* name;
        int delayMs;
        bool storeGoesFirst;
    };
    // At the bound (the answer and the time-out in one pass), after it, after the store went, never. An answer
    // after the bound comes well after it: one falling due a few milliseconds later may still arrive in the
    // pass of the time-out on a loaded machine, and then counts.
    const Case cases[] = {
        {"at the bound", 60, false},
        {"after the bound", 250, false},
        {"after the store went", 250, true},
        {"never", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedKeychainService* keychain = nullptr;
        auto store = keychainStore(keychain, 60ms);
        keychain->delayMs = c.delayMs;
        keychain->countFromNextTurn = c.delayMs > 60;
        std::optional<bool> timedOut;
        auto reading = [](KeychainCredentialStore* s, std::optional<bool>* out) -> QCoro::Task<void> {
            try {
                co_await s->read(kKey);
                *out = false;
            } catch (const CredentialStoreError& e) {
                *out = QString::fromUtf8(e.what()).contains(QStringLiteral("did not answer within 60 ms"));
            }
        }(store.get(), &timedOut);
        // Kept apart from the service, which may go with the store.
        const std::vector<QPointer<KeychainRequest>> requests = keychain->requests;
        const std::shared_ptr<int> answersGiven = keychain->answersGiven;
        if (c.storeGoesFirst)
            store.reset();
        QTest::qWait(150);
        // A loaded machine may turn the event loop late, past the time the bound and the answers fall due.
        ASSERT_TRUE(eventually([&] { return timedOut.has_value(); })) << "the wait ends at the bound";
        if (c.delayMs != 60)
            EXPECT_TRUE(*timedOut);
        EXPECT_TRUE(ScriptedKeychainService::allReleased(requests)) << "no request is held past its wait";
        // A request dropped before it answered never answers.
        EXPECT_LE(*answersGiven, c.delayMs == 60 ? 1 : 0);
    }
}

TEST(KeychainCredentialStoreTest, AProbeTheServiceAnswersLateChoosesTheFileAndTheLateAnswerIsHarmless)
{
    // As in the client: the probe's bound and the service's are the same, so the service's time-out and the
    // probe's fall in one pass of the event loop, and the service answers after both: well after, as an answer
    // in the pass of the time-outs, which a loaded machine may give one due shortly after, still counts.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LogCapture log;
    for (const int delayMs : {300, -1}) {
        SCOPED_TRACE(delayMs);
        auto service = std::make_unique<ScriptedKeychainService>();
        ScriptedKeychainService* keychain = service.get();
        keychain->delayMs = delayMs;
        keychain->countFromNextTurn = true;
        keychain->reply = {KeychainAnswer::Status::done, QStringLiteral("from-service"), {}};
        const QString file = dir.filePath(QStringLiteral("secure-%1.json").arg(delayMs + 1));
        FallbackCredentialStore store(std::make_unique<KeychainCredentialStore>(QStringLiteral("merka-pos"),
                                                                                QStringList{kKey}, 80ms,
                                                                                std::move(service)),
                                      file, kKey, 80ms, dir.filePath(QStringLiteral("prefs.ini")));
        blockingWait(store.write(kKey, QStringLiteral("typed")));
        EXPECT_TRUE(store.usingFile());
        QTest::qWait(delayMs + 100); // past the time of the late answer
        EXPECT_EQ(blockingWait(store.read(kKey)), QStringLiteral("typed"));
        EXPECT_TRUE(keychain->everyRequestReleased());
    }
}
