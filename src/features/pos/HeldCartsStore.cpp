#include "features/pos/HeldCartsStore.h"

#include "core/storage/AppPreferences.h"

#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

std::vector<HeldCart> decodeList(const json::Value& value)
{
    const json::Array* list = value.if_array();
    if (!list)
        throw json::TypeError("the stored held carts are not a list");
    std::vector<HeldCart> carts;
    carts.reserve(list->size());
    for (const json::Value& element : *list) {
        if (!element.is_object())
            throw json::TypeError("a stored held cart is not an object");
        carts.push_back(HeldCart::fromJson(element));
    }
    return carts;
}

json::Array encodeList(const std::vector<HeldCart>& carts)
{
    json::Array list;
    list.reserve(carts.size());
    for (const HeldCart& held : carts)
        list.push_back(held.toJson());
    return list;
}

bool hasCart(const std::vector<HeldCart>& carts, const QString& id)
{
    return std::any_of(carts.begin(), carts.end(), [&](const HeldCart& c) { return c.id == id; });
}

} // namespace

HeldCartsStore::HeldCartsStore(AppPreferences& preferences, const QString& copyDirectory, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , copyFile_(copyDirectory.isEmpty() ? QString() : QDir(copyDirectory).filePath(QString::fromLatin1(copyFileName)))
{
    if (!copyFile_.isEmpty())
        preferences_.keepCopyOf(QString::fromLatin1(storageKey), copyFile_);
}

QCoro::Task<void> HeldCartsStore::load()
{
    const QString key = QString::fromLatin1(storageKey);
    const std::optional<QString> text = preferences_.readText(key, "readText");
    const bool stored = text && !text->isEmpty();
    const GuardedCopy::Contents copy =
        copyFile_.isEmpty() ? GuardedCopy::Contents{} : GuardedCopy::read(copyFile_, key);
    QString error;
    if (stored) {
        try {
            std::vector<HeldCart> carts = decodeList(json::parse(*text));
            // The copy follows the list read back: one the preferences took after it (the till stopped between
            // the two), or a copy lost or never made.
            if (!copyFile_.isEmpty() && (copy.state != GuardedCopy::State::Readable || copy.value != *text))
                writePending_ = true;
            finishLoad(std::move(carts));
            co_return;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
    } else if (!preferences_.fileHeldEntry(key) && copy.state == GuardedCopy::State::Missing) {
        // Nothing was ever stored.
        finishLoad(std::nullopt);
        co_return;
    } else {
        error = QStringLiteral("the stored held carts did not read back from the preferences");
    }
    // The list was stored and did not read back. The next write replaces what is stored; keep it aside first so
    // whatever it held can be recovered: in the preferences, and as a copy of their file, which the user is told
    // about with the other damaged files.
    if (const std::optional<QString> kept = preferences_.keepDamagedCopy())
        error += QStringLiteral("; the preferences were kept as ") + *kept;
    if (stored)
        preferences_.writeText(QString::fromLatin1(unreadableKey), *text, "writeText");
    std::optional<std::vector<HeldCart>> recovered = recoverFromCopy(copy, error);
    qDebug().noquote() << "HeldCartsStore.load error:" << error;
    // Written again at once, with what came back: the damage is kept and told once, not at every start.
    writePending_ = true;
    finishLoad(std::move(recovered));
}

std::optional<std::vector<HeldCart>> HeldCartsStore::recoverFromCopy(const GuardedCopy::Contents& copy, QString& error)
{
    if (copyFile_.isEmpty())
        return std::nullopt;
    if (copy.state == GuardedCopy::State::Missing) {
        error += QStringLiteral("; no copy of them was found");
        return std::nullopt;
    }
    if (copy.state == GuardedCopy::State::Readable) {
        try {
            std::vector<HeldCart> carts = decodeList(json::parse(copy.value));
            error += QStringLiteral("; %1 held cart(s) were read from their copy").arg(carts.size());
            return carts;
        } catch (const std::exception&) {
        }
    }
    // Kept where the offline files set aside are shown, before the list goes down again over it.
    const std::optional<QString> kept = GuardedCopy::setAside(copyFile_);
    error += kept ? QStringLiteral("; their copy could not be read and was kept as ") + *kept
                  : QStringLiteral("; their copy could not be read");
    return std::nullopt;
}

void HeldCartsStore::finishLoad(std::optional<std::vector<HeldCart>> stored)
{
    const bool firstLoad = !loaded_;
    loaded_ = true;
    if (stored && !firstLoad) {
        carts_ = std::move(*stored);
        Q_EMIT changed();
    } else if (stored) {
        std::vector<HeldCart> merged;
        merged.reserve(stored->size() + carts_.size());
        for (HeldCart& held : *stored) {
            const bool removed = removedEarly_.contains(held.id);
            if (!removed && !hasCart(carts_, held.id) && !hasCart(parking_, held.id))
                merged.push_back(std::move(held));
        }
        for (HeldCart& held : carts_)
            merged.push_back(std::move(held));
        carts_ = std::move(merged);
        Q_EMIT changed();
    }
    removedEarly_.clear();
    if (writePending_)
        persist();
    if (firstLoad) {
        // A user who signed in before the list was read gets their kept carts now.
        if (session_ && session_->isSignedIn())
            bringBack(ownerOf(*session_));
        Q_EMIT loaded();
    }
}

QCoro::Task<bool> HeldCartsStore::add(HeldCart cart)
{
    QPointer<HeldCartsStore> self(this);
    const QString id = cart.id;
    parking_.push_back(std::move(cart));
    persist();
    const bool kept = co_await saved();
    if (!self)
        co_return false;
    const auto parked = std::find_if(parking_.begin(), parking_.end(), [&](const HeldCart& c) { return c.id == id; });
    if (parked != parking_.end()) {
        carts_.push_back(std::move(*parked));
        parking_.erase(parked);
        Q_EMIT changed();
    }
    co_return kept;
}

void HeldCartsStore::remove(const QString& id)
{
    std::erase_if(carts_, [&](const HeldCart& c) { return c.id == id; });
    if (!loaded_)
        removedEarly_ << id;
    Q_EMIT changed();
    persist();
}

QCoro::Task<bool> HeldCartsStore::saved()
{
    QPointer<HeldCartsStore> self(this);
    // Before the stored list is read nothing is written (see above): the list goes down once it is.
    while (self && !self->loaded_)
        co_await qCoro(this, &HeldCartsStore::loaded);
    if (!self)
        co_return false;
    // A list the disk refused goes again: the disk may take it now.
    if (behind_)
        persist();
    const bool stored = !behind_;
    AppPreferences& preferences = preferences_;
    const bool synced = co_await preferences.written();
    if (self && !synced)
        behind_ = true;
    co_return stored && synced;
}

void HeldCartsStore::persist()
{
    if (!loaded_) {
        writePending_ = true;
        return;
    }
    writePending_ = false;
    behind_ = true;
    try {
        json::Array list = encodeList(carts_);
        for (const HeldCart& held : parking_)
            list.push_back(held.toJson());
        if (preferences_.writeText(QString::fromLatin1(storageKey), json::writeString(list), "writeText"))
            behind_ = false;
        else
            qDebug().noquote() << "HeldCartsStore.persist error: the preferences could not be written";
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.persist error:" << e.what();
    }
}

// ---- carts kept until sign-in -------------------------------------------------------------------------------

QString HeldCartsStore::ownerOf(const SignedInSession& session)
{
    if (!session.company() || !session.user() || session.company()->id.isEmpty() || session.user()->id.isEmpty())
        return {};
    return session.company()->id + u'/' + session.user()->id;
}

std::vector<std::pair<QString, std::vector<HeldCart>>> HeldCartsStore::readKept()
{
    const QString key = QString::fromLatin1(signInKey);
    const std::optional<QString> text = preferences_.readText(key, "readText");
    std::vector<std::pair<QString, std::vector<HeldCart>>> kept;
    if (!text || text->isEmpty())
        return kept;
    try {
        const json::Value value = json::parse(*text);
        const json::Object* owners = value.if_object();
        if (!owners)
            throw json::TypeError("the carts kept until sign-in are not an object");
        for (const auto& entry : *owners)
            kept.emplace_back(json::toQString(entry.key()), decodeList(entry.value()));
        return kept;
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.readKept error:" << e.what();
    }
    // Kept aside, as an unreadable list is, before the next write replaces it.
    preferences_.writeText(key + QStringLiteral(".unreadable"), *text, "writeText");
    return {};
}

bool HeldCartsStore::writeKept(const std::vector<std::pair<QString, std::vector<HeldCart>>>& kept)
{
    const QString key = QString::fromLatin1(signInKey);
    try {
        if (kept.empty())
            return preferences_.remove(key, "remove");
        json::Object owners;
        for (const auto& [owner, carts] : kept)
            owners[json::toJsonString(owner)] = encodeList(carts);
        return preferences_.writeText(key, json::writeString(owners), "writeText");
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.writeKept error:" << e.what();
        return false;
    }
}

QCoro::Task<bool> HeldCartsStore::keepUntilSignIn(QString owner, HeldCart cart)
{
    auto kept = readKept();
    auto mine = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == owner; });
    if (mine == kept.end()) {
        kept.emplace_back(owner, std::vector<HeldCart>{});
        mine = std::prev(kept.end());
    }
    mine->second.push_back(std::move(cart));
    const bool stored = writeKept(kept);
    AppPreferences& preferences = preferences_;
    const bool synced = co_await preferences.written();
    co_return stored && synced;
}

void HeldCartsStore::forgetKept(const QString& owner, const QString& id)
{
    auto kept = readKept();
    for (auto& [keptFor, carts] : kept) {
        if (keptFor == owner)
            std::erase_if(carts, [&](const HeldCart& c) { return c.id == id; });
    }
    std::erase_if(kept, [](const auto& entry) { return entry.second.empty(); });
    writeKept(kept);
}

void HeldCartsStore::bringBack(const QString& owner)
{
    // Before the stored list is read, the carts would be laid over it; finishLoad brings them back instead.
    if (!loaded_ || owner.isEmpty())
        return;
    auto kept = readKept();
    auto mine = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == owner; });
    if (mine == kept.end())
        return;
    {
        // One sync for both keys: on disk the carts move from one to the other at once.
        const AppPreferences::WritesTogether together(preferences_);
        for (HeldCart& cart : mine->second) {
            if (!hasCart(carts_, cart.id))
                carts_.push_back(std::move(cart));
        }
        kept.erase(mine);
        persist();
        writeKept(kept);
    }
    Q_EMIT changed();
}

void HeldCartsStore::followSession(SignedInSession& session)
{
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    session_ = &session;
    const auto signedIn = [this] {
        if (session_ && session_->isSignedIn())
            bringBack(ownerOf(*session_));
    };
    connect(&session, &SignedInSession::changed, this, signedIn);
    signedIn();
}
