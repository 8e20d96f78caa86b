/*
 * Turns the server's store list, or the copy kept in the preferences, into the provider's state,
 * and moves the client from one store to another. Both forms go through one parser, which builds a
 * complete result before a member changes. Switching, creating and deactivating the current store
 * hand an action to a common wrapper, which pauses the sync engine, checks that the change may go
 * ahead, runs the action and resumes the engine on success and failure alike. The coroutines may
 * outlive the provider, so after a wait they check a QPointer before touching a member again.
 */
#include "core/stores/StoreProvider.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/config/BootstrapCache.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"

#include <QPointer>

#include <chrono>
#include <exception>

const QString StoreProvider::changeInProgressMessage = QStringLiteral("A store change is already in progress.");
const QString StoreProvider::pendingChangesMessage =
    QStringLiteral("Sync pending offline changes before switching stores.");
const QString StoreProvider::syncWaitTimeoutMessage =
    QStringLiteral("Timed out waiting for the running sync to finish before switching stores.");
const QString StoreProvider::invalidListMessage = QStringLiteral("The server returned an invalid store list.");
const QString StoreProvider::invalidCreatedStoreMessage =
    QStringLiteral("The server did not return the new store.");

// Holds one parsed answer apart from the provider, so a row that cannot be read leaves the state
// in use untouched.
struct StoreProvider::Listing {
    Listing() = default; // no aggregate (GCC 12 and coroutines)
    std::vector<StoreBranch> stores;
    std::optional<StoreBranch> current;
    bool canManage = false;
    std::optional<QString> defaultDialCode;
};

// Concurrent loads wait for the one that runs; it outlives the provider when it has to, so that no waiter
// is left hanging.
struct StoreProvider::PendingLoad {
    async_bound::Signal done;
    bool finished = false;
};

namespace {

QString storePath(int id) { return QLatin1String(StoreProvider::storesPath) + u'/' + ApiEndpoints::segment(qint64(id)); }

// The value under a key unless it is absent or null.
const json::Value* present(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    return v && !v->is_null() ? v : nullptr;
}

// The value in `first` wins; a null there counts as absent, so a null can_manage in it lets a true
// in `second` through.
const json::Value* firstPresent(const json::Object* first, const json::Object& second, std::string_view key)
{
    const json::Value* v = first ? present(*first, key) : nullptr;
    return v ? v : present(second, key);
}

} // namespace

StoreProvider::StoreProvider(ApiClient& client, AppPreferences& preferences, QObject* parent)
    : QObject(parent), api_(client), preferences_(preferences)
{
}

StoreProvider::~StoreProvider() = default;

BootstrapCache& StoreProvider::bootstrap() { return bootstrap_ ? *bootstrap_ : BootstrapCache::instance(); }

std::vector<StoreBranch> StoreProvider::activeStores() const
{
    std::vector<StoreBranch> out;
    for (const StoreBranch& store : stores_) {
        if (store.isActive)
            out.push_back(store);
    }
    return out;
}

QString StoreProvider::cacheKey() const
{
    // Both ids are filled in by one arg() call, so a percent sign inside the company id is not
    // taken for a placeholder. With neither id set the key is merka_pos.stores.unknown.unknown.
    return QStringLiteral("merka_pos.stores.%1.%2")
        .arg(api_.companyId.value_or(QStringLiteral("unknown")), api_.userId.value_or(QStringLiteral("unknown")));
}

// ---- the list ------------------------------------------------------------------------------------------

StoreProvider::Listing StoreProvider::parseListing(const json::Object& answer)
{
    // The list may be data itself, data.stores, or a stores array at the top level, which is the
    // form writeRemembered() keeps. The top level is tried only when data is absent or neither
    // array nor object; a data object without stores is refused.
    const json::Value* data = answer.if_contains("data");
    const json::Value* list = nullptr;
    if (data && data->is_array())
        list = data;
    else if (data && data->is_object())
        list = data->get_object().if_contains("stores");
    else
        list = answer.if_contains("stores");
    if (!list || !list->is_array())
        throw std::runtime_error(invalidListMessage.toStdString());

    const json::Value* metaValue = answer.if_contains("meta");
    const json::Object* meta = metaValue ? metaValue->if_object() : nullptr;

    Listing listing;
    // Elements that are not objects are skipped, but an object with an unusable id throws and
    // rejects the whole list.
    for (const json::Value& element : list->get_array()) {
        if (const json::Object* row = element.if_object())
            listing.stores.push_back(StoreBranch::fromJson(*row));
    }
    const json::Value* canManage = firstPresent(meta, answer, "can_manage");
    listing.canManage = canManage && StoreBranch::asBool(*canManage);
    if (meta) {
        if (const json::Value* dial = present(*meta, "default_dial_code"))
            listing.defaultDialCode = json::anyTextOf(*dial);
    }
    const json::Value* wantedValue = firstPresent(meta, answer, "current_store_id");
    const std::optional<qint64> wanted = wantedValue ? StoreBranch::asInt(*wantedValue) : std::nullopt;

    auto pick = [&](auto&& accept) -> std::optional<StoreBranch> {
        for (const StoreBranch& store : listing.stores) {
            if (store.isActive && accept(store))
                return store;
        }
        return std::nullopt;
    };
    // The current store is chosen in three steps among the active stores: the id asked for, then a
    // row flagged current, then the first row. With 3 (inactive), 5 and 8 (flagged) and a wanted
    // id of 3, the result is 8; without the flag it is 5. If no store is active there is none.
    listing.current = pick([&](const StoreBranch& s) { return wanted && s.id == *wanted; });
    if (!listing.current)
        listing.current = pick([](const StoreBranch& s) { return s.isCurrent; });
    if (!listing.current)
        listing.current = pick([](const StoreBranch&) { return true; });
    return listing;
}

// Takes the listing's contents by moving them. The API client's store id is set last, from the
// member just filled, so that both name the same store or none.
void StoreProvider::applyListing(Listing& listing)
{
    stores_ = std::move(listing.stores);
    canManage_ = listing.canManage;
    defaultDialCode_ = std::move(listing.defaultDialCode);
    currentStore_ = std::move(listing.current);
    api_.storeId = currentStore_ ? std::optional<int>(currentStore_->id) : std::nullopt;
}

void StoreProvider::clearList()
{
    stores_.clear();
    currentStore_.reset();
    canManage_ = false;
    api_.storeId.reset();
}

// Uses the keys parseListing() reads at the top level, since the text goes back through it when a
// load fails.
void StoreProvider::writeRemembered()
{
    json::Array rows;
    for (const StoreBranch& store : stores_)
        rows.push_back(store.toJson());
    const json::Object remembered{
        {"stores", std::move(rows)},
        {"current_store_id", currentStore_ ? json::Value(currentStore_->id) : json::Value(nullptr)},
        {"can_manage", canManage_},
    };
    preferences_.writeText(cacheKey(), json::writeString(remembered), "writeText");
}

QCoro::Task<void> StoreProvider::load()
{
    if (std::shared_ptr<PendingLoad> pending = pendingLoad_) {
        if (!pending->finished)
            co_await qCoro(&pending->done, &async_bound::Signal::done);
        co_return;
    }
    auto pending = std::make_shared<PendingLoad>();
    pendingLoad_ = pending;
    QPointer<StoreProvider> self(this);
    co_await runLoad();
    // The order matters: the flag and the cleared slot come before the signal, so a waiter that
    // calls load() again on waking starts a new load instead of joining the ended one.
    pending->finished = true;
    if (self && self->pendingLoad_ == pending)
        self->pendingLoad_.reset();
    Q_EMIT pending->done.done();
}

QCoro::Task<void> StoreProvider::runLoad()
{
    QPointer<StoreProvider> self(this);
    // Taken before clearList() can drop it, because the comparison after the answer decides
    // whether a sync run is due. An empty value differs from every id, so a first load that finds
    // a store starts a run.
    const std::optional<int> storeBefore = api_.storeId;
    const QString scope = cacheKey();
    if (loadedScope_ != scope) {
        // Another company or user: nothing of the previous list may show or be sent meanwhile.
        clearList();
        loadedScope_ = scope;
    }
    isLoading_ = true;
    error_.reset();
    fromCache_ = false;
    Q_EMIT changed();

    std::optional<QString> failure;
    std::optional<int> failureStatus;
    try {
        ApiClient::Query query{{QStringLiteral("include_inactive"), QStringLiteral("1")}};
        const json::Object answer = co_await api_.getAbsolute(QLatin1String(storesPath), std::move(query));
        if (!self)
            co_return;
        // Named, not a temporary: GCC 12 destroys aggregate temporaries twice inside coroutines.
        Listing listing = parseListing(answer);
        applyListing(listing);
        writeRemembered();
        if (currentStore_ && currentStore_->id != storeBefore)
            startSyncRun();
    } catch (const ApiException& e) {
        failure = e.message;
        failureStatus = e.statusCode;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;

    if (failure) {
        // Failures other than 401 and 403, an unreadable answer included, fall back to the
        // remembered copy. If that cannot be used either, a list loaded earlier for the same scope
        // stays in place with error_ set.
        error_ = failure;
        if (failureStatus == 401 || failureStatus == 403) {
            // Refused: the remembered copy must not stand in for stores the user may no longer see.
            clearList();
        } else if (const std::optional<QString> text = preferences_.readText(cacheKey(), "readText")) {
            const std::optional<json::Value> remembered = json::tryParse(text->toUtf8());
            if (remembered && remembered->is_object()) {
                try {
                    Listing listing = parseListing(remembered->get_object());
                    applyListing(listing);
                    fromCache_ = true;
                    error_.reset();
                } catch (const std::exception&) {
                    // An unreadable copy leaves the state as it was, with the load's error.
                }
            }
        }
    }
    isLoading_ = false;
    Q_EMIT changed();
    // The session's first sync run may be waiting for the store: it is known now (or there is none).
    if (SyncEngine* engine = SyncEngine::active())
        engine->storeSettled();
}

// ---- store changes -------------------------------------------------------------------------------------

void StoreProvider::startSyncRun()
{
    if (SyncEngine* engine = SyncEngine::active())
        startDetached(engine->syncNow(), "StoreProvider sync run");
}

QCoro::Task<void> StoreProvider::readyToSwitch()
{
    QPointer<SyncEngine> engine = SyncEngine::active();
    if (!engine)
        co_return;
    if (engine->isSyncing()) {
        const bool idle = co_await engine->waitUntilIdle(std::chrono::milliseconds(bounds_.syncWaitMs));
        if (!idle)
            throw TimeoutError(syncWaitTimeoutMessage.toStdString());
    }
    // Counted after the wait, since the sync that just ended may have sent some of the changes.
    // The engine may have gone meanwhile, hence the second look at the pointer.
    if (engine && engine->unsyncedCount() > 0)
        throw StateError(pendingChangesMessage.toStdString());
}

QCoro::Task<void> StoreProvider::transition(Action action)
{
    // No wait lies between this check and setting the flag, so two changes cannot both pass. A
    // refused call leaves before pause() and so does not resume an engine that another change
    // holds.
    if (isSwitching_)
        throw StateError(changeInProgressMessage.toStdString());
    QPointer<StoreProvider> self(this);
    QPointer<SyncEngine> engine = SyncEngine::active();
    isSwitching_ = true;
    if (engine)
        engine->pause();
    Q_EMIT changed();

    // Kept for later instead of thrown on at once, so that the flag and the engine are restored
    // before the caller sees the failure.
    std::exception_ptr failure;
    try {
        co_await readyToSwitch();
        // The action holds a raw pointer to the provider, so it must not run once the provider is
        // gone.
        if (self)
            co_await action();
    } catch (...) {
        failure = std::current_exception();
    }

    if (self)
        self->isSwitching_ = false;
    // Done even without the provider, or the engine would stay paused. resume() has to come before
    // syncNow(), as a run on a paused engine does nothing.
    if (engine) {
        engine->resume();
        startDetached(engine->syncNow(), "StoreProvider sync run");
    }
    if (self)
        Q_EMIT self->changed();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> StoreProvider::refreshWorkspace()
{
    QPointer<StoreProvider> self(this);
    // Written before the wait, so the new current store is remembered even if the bootstrap
    // refresh fails.
    writeRemembered();
    co_await bootstrap().hydrate(api_, true);
    if (!self)
        co_return;
    // The home shell reloads what depends on the store.
    Q_EMIT changed();
    // Inside a store change the engine is still paused and this run does nothing; the change starts its own.
    startSyncRun();
}

QCoro::Task<void> StoreProvider::switchTo(StoreBranch store)
{
    // A named action, moved in: GCC 12 destroys a temporary made inside a co_await expression twice.
    Action action = [this, store]() { return switchAction(store); };
    co_await transition(std::move(action));
}

QCoro::Task<std::optional<QString>> StoreProvider::trySwitchTo(StoreBranch store)
{
    std::optional<QString> failure;
    try {
        co_await switchTo(std::move(store));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    co_return failure;
}

QCoro::Task<void> StoreProvider::switchAction(StoreBranch store)
{
    QPointer<StoreProvider> self(this);
    // The server is asked first, while the old store id is still set; if it refuses, the exception
    // leaves the current store as it was.
    co_await api_.postAbsolute(storePath(store.id) + QStringLiteral("/switch"));
    if (!self)
        co_return;
    currentStore_ = store;
    api_.storeId = store.id;
    co_await refreshWorkspace();
}

QCoro::Task<void> StoreProvider::create(QString code, QString name)
{
    Action action = [this, code, name]() { return createAction(code, name); };
    co_await transition(std::move(action));
}

QCoro::Task<void> StoreProvider::createAction(QString code, QString name)
{
    QPointer<StoreProvider> self(this);
    json::Object body{
        {"name", json::str(name)},
        {"code", code.isEmpty() ? json::Value(nullptr) : json::str(code)},
        {"phone", nullptr},
        {"address", nullptr},
        {"tax_id", nullptr},
    };
    const json::Object answer = co_await api_.postAbsolute(QLatin1String(storesPath), json::Value(std::move(body)));
    if (!self)
        co_return;
    const json::Object* created = nullptr;
    // The first of these keys that holds an object wins, in this order: with store null and data
    // an object, data is used.
    for (const char* key : {"current_store", "store", "data"}) {
        const json::Value* v = answer.if_contains(key);
        if (v && v->is_object()) {
            created = &v->get_object();
            break;
        }
    }
    if (!created)
        throw std::runtime_error(invalidCreatedStoreMessage.toStdString());
    const StoreBranch store = StoreBranch::fromJson(*created);
    currentStore_ = store;
    api_.storeId = store.id;
    // Added here so that the list refreshWorkspace() remembers contains the new current store. The
    // load below replaces it with the server's rows or, if the server cannot be reached, reads
    // this very copy back.
    stores_.push_back(store);
    co_await refreshWorkspace();
    if (!self)
        co_return;
    co_await load();
}

QCoro::Task<void> StoreProvider::update(StoreBranch store, QString name, QString code, QString phone,
                                        QString address, QString taxId, bool isActive)
{
    json::Object body{
        {"name", json::str(name)},       {"code", json::str(code)},     {"phone", json::str(phone)},
        {"address", json::str(address)}, {"tax_id", json::str(taxId)}, {"is_active", isActive},
    };
    // Only switching off the current store takes the client's store away, so other edits are saved
    // directly, without pausing the engine or requiring that offline changes have been sent.
    const bool dropsCurrent = !isActive && currentStore_ && currentStore_->id == store.id;
    if (dropsCurrent) {
        Action action = [this, store, body]() { return saveAction(store, body, true); };
        co_await transition(std::move(action));
    } else {
        co_await saveAction(std::move(store), std::move(body), false);
    }
}

QCoro::Task<void> StoreProvider::saveAction(StoreBranch store, json::Object body, bool dropsCurrent)
{
    QPointer<StoreProvider> self(this);
    co_await api_.putAbsolute(storePath(store.id), json::Value(std::move(body)));
    if (!self)
        co_return;
    // The reload must not go out under the store just switched off; parseListing() then picks
    // another active store, or none if there is no other.
    if (dropsCurrent)
        api_.storeId.reset();
    co_await load();
    if (!self)
        co_return;
    co_await refreshWorkspace();
}
