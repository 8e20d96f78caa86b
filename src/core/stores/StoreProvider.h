#pragma once
#include "core/json/Json.h"
#include "core/stores/StoreBranch.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class ApiClient;
class AppPreferences;
class BootstrapCache;

// The company's stores for the signed-in user and the current one. The current store's id is the API
// client's store id, which every request sends as "X-Store-Id". Switching, creating and deactivating the
// current store are store changes: they never happen while offline changes wait to be sent, nor while
// another change runs, and they hold the sync engine off while the store changes under it. After each
// change the remembered list, the tenant bootstrap and a sync run follow the new store.
//
// The list is remembered per company and user in the preferences, so it is still shown when the server
// cannot be asked. Emits changed() after every state change.
class StoreProvider : public QObject {
    Q_OBJECT
public:
    // A store change refused because of the state the client is in.
    class StateError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // A running sync did not end within the wait of a store change.
    class TimeoutError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Bounds {
        // The longest wait of a store change for a running sync.
        int syncWaitMs = 30000;
    };

    static const QString changeInProgressMessage;
    static const QString pendingChangesMessage;
    static const QString syncWaitTimeoutMessage;
    static const QString invalidListMessage;
    static const QString invalidCreatedStoreMessage;

    static constexpr const char* storesPath = "/api/v1/tenant/stores";

    // The bootstrap cache refreshed after a store change is the process-wide one unless another is given.
    StoreProvider(ApiClient& client, AppPreferences& preferences, QObject* parent = nullptr);
    ~StoreProvider() override;

    void setBootstrapCache(BootstrapCache& cache) { bootstrap_ = &cache; }
    void setBounds(Bounds bounds) { bounds_ = bounds; }

    const std::vector<StoreBranch>& stores() const { return stores_; }
    const std::optional<StoreBranch>& currentStore() const { return currentStore_; }
    bool canManage() const { return canManage_; }
    const std::optional<QString>& defaultDialCode() const { return defaultDialCode_; }
    bool isLoading() const { return isLoading_; }
    bool fromCache() const { return fromCache_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<QString>& loadedScope() const { return loadedScope_; }
    bool isSwitching() const { return isSwitching_; }
    // The stores in use, in list order.
    std::vector<StoreBranch> activeStores() const;

    // The preference key of the remembered list of the API client's company and user.
    QString cacheKey() const;

    // Loads the list; never fails (see error()). A call while a load runs waits for that same load.
    QCoro::Task<void> load();
    // The following fail to the caller: ApiException for the server's refusals, StateError, TimeoutError,
    // std::runtime_error for answers that cannot be read.
    QCoro::Task<void> switchTo(StoreBranch store);
    // The same switch for a screen: none when it went through, else the failure's text to show.
    QCoro::Task<std::optional<QString>> trySwitchTo(StoreBranch store);
    // Creates a store (an empty code is sent as none) and makes it current.
    QCoro::Task<void> create(QString code, QString name);
    QCoro::Task<void> update(StoreBranch store, QString name, QString code, QString phone, QString address,
                             QString taxId, bool isActive);

Q_SIGNALS:
    void changed();

private:
    struct Listing;
    struct PendingLoad;
    using Action = std::function<QCoro::Task<void>()>;

    static Listing parseListing(const json::Object& answer);
    void applyListing(Listing& listing);
    void clearList();
    void writeRemembered();
    QCoro::Task<void> runLoad();
    QCoro::Task<void> transition(Action action);
    QCoro::Task<void> readyToSwitch();
    QCoro::Task<void> refreshWorkspace();
    QCoro::Task<void> switchAction(StoreBranch store);
    QCoro::Task<void> createAction(QString code, QString name);
    QCoro::Task<void> saveAction(StoreBranch store, json::Object body, bool dropsCurrent);
    BootstrapCache& bootstrap();
    static void startSyncRun();

    ApiClient& api_;
    AppPreferences& preferences_;
    BootstrapCache* bootstrap_ = nullptr;
    Bounds bounds_;

    std::vector<StoreBranch> stores_;
    std::optional<StoreBranch> currentStore_;
    bool canManage_ = false;
    std::optional<QString> defaultDialCode_;
    bool isLoading_ = false;
    bool fromCache_ = false;
    std::optional<QString> error_;
    std::optional<QString> loadedScope_;
    std::shared_ptr<PendingLoad> pendingLoad_;
    bool isSwitching_ = false;
};
