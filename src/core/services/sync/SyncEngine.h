#pragma once
#include "core/json/Json.h"
#include "core/services/sync/SetAsideItems.h"
#include "core/services/sync/SyncRepositories.h"
#include "core/services/sync/SyncState.h"
#include "core/storage/OutboxMutation.h"
#include "core/storage/OutboxSale.h"
#include "core/storage/OutboxScope.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class ApiClient;
class ApiException;
class AppDatabase;
class CacheBatch;
class Connectivity;
class SignedInSession;

// The one synchronisation service. A run pushes the queued changes ("/sync-batch", one request per store),
// then the queued sales ("/sync-push", through the sales repository), then refreshes the catalog, customers
// and taxes and pulls what changed since the scope's cursor ("/sync-pull"), and keeps the conflicts the
// server reports. The repositories it reads and sends through are handed in as SyncRepositories, the
// session it follows as a SignedInSession. It has no timer: runs start at the end of init(), when the
// connection comes back, after a change is queued while online, when a session with a company begins
// (followSession), around a store change and on demand. Runs are single-flight: a trigger during a run is
// dropped.
//
// Every scoped name (buckets, the pull cursor) comes from ApiClient::cacheBucket at the moment it is used,
// so it follows the company, user and store the client holds. Emits changed() after every state change.
class SyncEngine : public QObject {
    Q_OBJECT
public:
    struct Bounds {
        // The longest wait for the "/sync-pull" answer; the request itself is left running.
        int pullMs = 30000;
        // How long the first run of a session waits for the store list to choose the store (storeSettled());
        // 0: it starts at once. A run started before the store is known would be cut when it arrives.
        int storeWaitMs = 0;
    };

    // A refusal no later attempt can change: a status from 400 to 499, except 401 (the session), 408 (a
    // time-out) and 429 (too many requests), which leave the item failed and sent again.
    static bool isRejection(const ApiException& error);

    SyncEngine(ApiClient& api, SyncRepositories repositories, AppDatabase& database, Connectivity& connectivity,
               QObject* parent = nullptr);
    ~SyncEngine() override;

    // The most recently constructed engine, or nullptr before one exists (or after it was destroyed).
    static SyncEngine* active();

    void setBounds(Bounds bounds) { bounds_ = bounds; }
    // Damaged files the client kept outside the offline store (the preferences'), shown with the store's own.
    void setKeptFilesElsewhere(std::function<QStringList()> list) { keptElsewhere_ = std::move(list); }

    bool isSyncing() const { return isSyncing_; }
    bool paused() const { return paused_; }
    // Sales and changes of the signed-in session still to send (rejected ones not counted).
    int unsyncedCount() const { return unsyncedSales_ + unsyncedChanges_; }
    // The two parts of that count: queued sales, and queued changes of other records.
    int unsyncedSales() const { return unsyncedSales_; }
    int unsyncedChanges() const { return unsyncedChanges_; }
    // Everything of the offline store that waits for the user rather than for a run: the session's rejected
    // sales and changes (refused by the server, or unreadable rows) and the files kept aside as damaged.
    // Counted again whenever the counts are; changed() follows every change.
    const SetAsideItems& setAside() const { return setAside_; }
    // Parts of setAside(), for callers that need only one.
    int rejectedCount() const { return setAside_.rejectedCount; }
    const std::optional<QString>& firstRejection() const { return setAside_.firstRejection; }
    const QStringList& keptDamagedFiles() const { return setAside_.keptFiles; }
    const std::optional<QDateTime>& lastSyncedAt() const { return lastSyncedAt_; }
    // The engine's clock (the store's): what lastSyncedAt is read against.
    QDateTime now() const;
    const std::optional<QString>& lastError() const { return lastError_; }
    bool lastRunFailed() const { return lastRunFailed_; }
    bool isOnline() const { return isOnline_; }
    // Online, and the server answered the client's last request to it (or none was made yet): what the
    // display calls online. A network that works while the server does not answer is offline there.
    bool reachesServer() const;
    // The connectivity the engine listens to (null once it stopped listening); screens that ask "online
    // now?" before a write ask the same one.
    Connectivity* connectivity() const;
    // The stored conflicts of the current scope, in stored order.
    json::Array conflicts() const { return conflicts_; }
    int conflictCount() const { return int(conflicts_.size()); }
    // What the sync display shows.
    SyncState displayState() const;
    // Whether a company is signed in: without one nothing is the engine's to send, count or report.
    bool hasSession() const;

    // The errors of a run as one text, joined with "; ". A message's own closing full stop is dropped
    // before the separator ("Sales: Unauthenticated; Sync pull: Unauthenticated.").
    static QString joinErrors(const QStringList& errors);

    // Once per engine: restores the last sync time, resets stuck changes, prunes old ones, loads the
    // conflicts, reads the connectivity and the counts, and starts a run when online with a company.
    QCoro::Task<void> init();
    // One run. Returns at once while a run is in progress or while paused. An error that ends the run
    // (a file of the offline store that cannot be read or written, an answer of the wrong kind) becomes the
    // run's lastError, with the run marked failed, and reaches the caller.
    QCoro::Task<void> syncNow();
    // Failed, stuck and rejected items go back to pending, then a run.
    QCoro::Task<void> retryFailed();
    QCoro::Task<void> refreshUnsyncedCount();
    // Puts a sale made without a connection into the outbox for the current company, user and store and
    // counts it. Starts no run: the sale goes out with the next one.
    QCoro::Task<void> queueOfflineSale(QDateTime saleTime, QString saleId, json::Object sale);
    // Queues one offline change for the current company, user and store, counts it, and starts a run when
    // online and idle.
    QCoro::Task<void> enqueueMutation(QString endpoint, QString entity, QString externalId, QString method, QString op,
                                      json::Object payload, std::optional<QString> baseUpdatedAt = std::nullopt);
    QCoro::Task<void> clearConflicts();

    // The store change holds runs off while it works: no run starts while paused.
    void pause();
    void resume();
    // The store list has chosen the session's store (or found there is none to choose): the session's first
    // run, when it waits for that, starts now.
    void storeSettled();
    // The session's first run is waiting for the store.
    bool waitingForStore() const { return waitingForStore_; }
    // Waits until no run is in progress, at most `limit`. False when the limit passed first.
    QCoro::Task<bool> waitUntilIdle(std::chrono::milliseconds limit);

    // Starts a run whenever the session becomes signed in with a company (a restored session included):
    // init() runs before the session restore has set the company, so its own start finds none. Every
    // change of company or user (a sign-out too) counts the outboxes again for the new session, and a
    // session that ends takes its last outcome, sync time and conflicts with it. A run the server answers
    // with 401 asks the session holder to check the session, which ends it when the server no longer
    // knows it; the queued items stay for the next sign-in of their company and user.
    void followSession(SignedInSession& session);

    // Stops listening to the connectivity.
    void dispose();

    // The "/sync-batch" body of one store group, changes in their order.
    static json::Object buildSyncBatchBody(const std::vector<OutboxMutation>& changes);

Q_SIGNALS:
    void changed();

private:
    // Why one request of outbox items did not go through.
    struct SendFailure {
        QString message;
        bool rejected = false; // refused for good
    };

    void onConnectivityChanged(const QStringList& kinds);
    void startRun();
    // The first run of a session: at once when the store is known or nothing waits for it, else once the
    // store list settles (at most Bounds::storeWaitMs later).
    void startSessionRun();
    void stopWaitingForStore();
    // Forgets what the display shows of a session that ended.
    void forgetSession();
    // Notes a refusal of the session itself (401) during the current run.
    void noteFailure(const std::exception_ptr& error);
    // The company, user and store the client is in now.
    OutboxScope scope() const;
    QCoro::Task<void> loadConflicts();
    QCoro::Task<void> recordConflicts(json::Value conflicts);
    QCoro::Task<void> pushMutations(QStringList& errors, OutboxScope runScope);
    QCoro::Task<void> pushSales(QStringList& errors, OutboxScope runScope);
    // One store's items: one request, split into one request per item when the server refuses it.
    template <typename Item>
    QCoro::Task<void> sendGroup(std::optional<int> store, std::vector<Item> items, QStringList& errors,
                                OutboxScope runScope);
    // Marks items the server refused for good as rejected, others as failed (sent again by a later run).
    template <typename Item>
    QCoro::Task<void> markUnsent(QStringList ids, SendFailure failure);
    // One request; the items the server took are marked synced. None when it went through.
    QCoro::Task<std::optional<SendFailure>> trySend(std::optional<int> store, std::vector<OutboxMutation> changes,
                                                    OutboxScope runScope);
    QCoro::Task<std::optional<SendFailure>> trySend(std::optional<int> store, std::vector<OutboxSale> sales,
                                                    OutboxScope runScope);
    // The catalog phase fills `lists`; the pull adds its changes to them and writes them all at once.
    // `step` follows the list being read, for an error that ends the run.
    QCoro::Task<void> pullCatalog(QStringList& errors, OutboxScope runScope, CacheBatch& lists, QString& step);
    QCoro::Task<void> pullDeltas(QStringList& errors, OutboxScope runScope, CacheBatch& changes);
    // Throws when the engine is gone or the client's scope is no longer `runScope`.
    static void ensureCurrent(const QPointer<SyncEngine>& self, const OutboxScope& runScope);

    ApiClient& api_;
    SyncRepositories repositories_;
    AppDatabase& db_;
    QPointer<Connectivity> connectivity_;
    Bounds bounds_;
    std::function<QStringList()> keptElsewhere_;

    bool isSyncing_ = false;
    bool paused_ = false;
    int unsyncedSales_ = 0;
    int unsyncedChanges_ = 0;
    SetAsideItems setAside_;
    // The store's damage count when the counts were last taken (see AppDatabase::damageEvents).
    quint64 damageCounted_ = 0;
    std::optional<QDateTime> lastSyncedAt_;
    std::optional<QString> lastError_;
    bool lastRunFailed_ = false;
    bool isOnline_ = true;
    json::Array conflicts_;

    bool initStarted_ = false;
    bool initDone_ = false;
    std::optional<QStringList> lastKinds_;
    std::optional<QString> sessionCompany_;
    QPointer<SignedInSession> session_;
    // Counts the sessions that ended: a run that outlived its session must not bring its outcome back.
    int sessionsEnded_ = 0;
    // The current run was answered 401 somewhere.
    bool runSawUnauthorized_ = false;
    bool waitingForStore_ = false;
    QTimer* storeWait_ = nullptr;
    // The company and user the counts were last taken for.
    std::pair<std::optional<QString>, std::optional<QString>> countedFor_;
};
