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

HeldCartsStore::KeptCarts decodeKept(const QString& text)
{
    const json::Value value = json::parse(text);
    const json::Object* owners = value.if_object();
    if (!owners)
        throw json::TypeError("the carts kept until sign-in are not an object");
    HeldCartsStore::KeptCarts kept;
    for (const auto& entry : *owners)
        kept.emplace_back(json::toQString(entry.key()), decodeList(entry.value()));
    return kept;
}

std::size_t heldCount(const std::vector<HeldCart>& carts)
{
    return carts.size();
}

std::size_t heldCount(const HeldCartsStore::KeptCarts& kept)
{
    std::size_t count = 0;
    for (const auto& [owner, carts] : kept)
        count += carts.size();
    return count;
}

QString checksumKeyOf(const QString& key)
{
    return key + QStringLiteral(".checksum");
}

// What the preferences gave back of one of the two lists, held against the check stored beside it and its copy.
struct CheckedLine {
    enum class Verdict {
        Nothing, // never stored
        Good,    // `text` is the list
        Damaged, // stored, and what the preferences give back is gone or fails its check
    };
    Verdict verdict = Verdict::Nothing;
    std::optional<QString> text; // as the preferences give it back; none: gone
    GuardedCopy::Contents copy;
    bool behind = false; // Good, but its check or its copy does not hold it yet
    QString error;       // Damaged: how
};

// A line is the list when its check holds, or when its copy, which holds its own check, holds the same text. A line
// stored before lines had a check has none, and is taken as it is unless a copy that reads says otherwise. Anything
// else is damage, never a list: one flipped bit in a line may still parse, as another price or quantity.
CheckedLine checkLine(AppPreferences& preferences, const QString& key, const QString& copyFile)
{
    CheckedLine line;
    line.text = preferences.readText(key, "readText");
    if (line.text && line.text->isEmpty())
        line.text.reset();
    if (!copyFile.isEmpty())
        line.copy = GuardedCopy::read(copyFile, key);
    const std::optional<QString> checksum = preferences.readText(checksumKeyOf(key), "readText");
    if (!line.text) {
        // Its entry in the file, its check or its copy says that a list was stored.
        if (preferences.fileHeldEntry(key) || checksum || line.copy.state != GuardedCopy::State::Missing) {
            line.verdict = CheckedLine::Verdict::Damaged;
            line.error = QStringLiteral("%1 did not read back from the preferences").arg(key);
        }
        return line;
    }
    const bool checked = checksum && *checksum == GuardedCopy::checksumOf(key, *line.text);
    const bool copyReads = line.copy.state == GuardedCopy::State::Readable;
    const bool asCopy = copyReads && line.copy.value == *line.text;
    if (checked || asCopy || (!checksum && !copyReads)) {
        line.verdict = CheckedLine::Verdict::Good;
        line.behind = !checked || (!copyFile.isEmpty() && !asCopy);
        return line;
    }
    line.verdict = CheckedLine::Verdict::Damaged;
    line.error = checksum ? QStringLiteral("%1 fails its check").arg(key)
                          : QStringLiteral("%1 has no check and differs from its copy").arg(key);
    return line;
}

// What a damaged line stood for: its copy, when that reads; else the line itself, as it stands (it may have been
// altered: the user is told of the damage either way), when it reads. A copy that does not read is set aside where the
// offline files set aside are shown, before the list goes down again over it. `error` is told what came of it.
template <typename Carts>
std::optional<Carts> recoverLine(const CheckedLine& line, const QString& copyFile,
                                 Carts (*decode)(const QString&), QString& error)
{
    if (!copyFile.isEmpty()) {
        if (line.copy.state == GuardedCopy::State::Missing) {
            error += QStringLiteral("; no copy of them was found");
        } else {
            if (line.copy.state == GuardedCopy::State::Readable) {
                try {
                    Carts carts = decode(line.copy.value);
                    error += QStringLiteral("; %1 held cart(s) were read from their copy").arg(heldCount(carts));
                    return carts;
                } catch (const std::exception&) {
                }
            }
            const std::optional<QString> kept = GuardedCopy::setAside(copyFile);
            error += kept ? QStringLiteral("; their copy could not be read and was kept as ") + *kept
                          : QStringLiteral("; their copy could not be read");
        }
    }
    if (line.verdict == CheckedLine::Verdict::Damaged && line.text) {
        try {
            Carts carts = decode(*line.text);
            error += QStringLiteral("; %1 held cart(s) were read from the damaged text, and may differ from those held")
                         .arg(heldCount(carts));
            return carts;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::vector<HeldCart> decodeListText(const QString& text)
{
    return decodeList(json::parse(text));
}

} // namespace

HeldCartsStore::HeldCartsStore(AppPreferences& preferences, const QString& copyDirectory, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , copyFile_(copyDirectory.isEmpty() ? QString() : QDir(copyDirectory).filePath(QString::fromLatin1(copyFileName)))
    , keptCopyFile_(copyDirectory.isEmpty() ? QString()
                                            : QDir(copyDirectory).filePath(QString::fromLatin1(signInCopyFileName)))
{
    if (!copyFile_.isEmpty()) {
        preferences_.keepCopyOf(QString::fromLatin1(storageKey), copyFile_);
        preferences_.keepCopyOf(QString::fromLatin1(signInKey), keptCopyFile_);
    }
}

QCoro::Task<void> HeldCartsStore::load()
{
    const QString key = QString::fromLatin1(storageKey);
    const CheckedLine line = checkLine(preferences_, key, copyFile_);
    // The carts kept until sign-in are checked as the file was read too, and their damage told now; after what the
    // damage of the list keeps aside, and before anything is written.
    if (line.verdict == CheckedLine::Verdict::Nothing) {
        checkKept();
        finishLoad(std::nullopt);
        co_return;
    }
    QString error = line.error;
    if (line.verdict == CheckedLine::Verdict::Good) {
        try {
            std::vector<HeldCart> carts = decodeListText(*line.text);
            // The check and the copy follow the list read back: a line stored before it had a check, a copy lost or
            // never made, or one the preferences did not take after it (the till stopped between the two).
            if (line.behind)
                writePending_ = true;
            checkKept();
            finishLoad(std::move(carts));
            co_return;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // The list was stored and did not read back. The next write replaces what is stored; keep it aside first so
    // whatever it held can be recovered: in the preferences, and as a copy of their file, which the user is told
    // about with the other damaged files.
    if (const std::optional<QString> kept = preferences_.keepDamagedCopy())
        error += QStringLiteral("; the preferences were kept as ") + *kept;
    if (line.text)
        preferences_.writeText(QString::fromLatin1(unreadableKey), *line.text, "writeText");
    std::optional<std::vector<HeldCart>> recovered = recoverLine(line, copyFile_, &decodeListText, error);
    qDebug().noquote() << "HeldCartsStore.load error:" << error;
    checkKept();
    // Written again at once, with what came back: the damage is kept and told once, not at every start.
    writePending_ = true;
    finishLoad(std::move(recovered));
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
        const QString key = QString::fromLatin1(storageKey);
        const QString text = json::writeString(list);
        // The list and its check reach the disk in one sync.
        const AppPreferences::WritesTogether together(preferences_);
        if (preferences_.writeText(key, text, "writeText")
            && preferences_.writeText(checksumKeyOf(key), GuardedCopy::checksumOf(key, text), "writeText"))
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

HeldCartsStore::KeptCarts HeldCartsStore::readKept()
{
    if (!keptChecked_)
        return checkKept();
    // After the check, the text is what this store wrote.
    const QString key = QString::fromLatin1(signInKey);
    const std::optional<QString> text = preferences_.readText(key, "readText");
    if (!text || text->isEmpty())
        return {};
    try {
        return decodeKept(*text);
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.readKept error:" << e.what();
    }
    preferences_.writeText(key + QStringLiteral(".unreadable"), *text, "writeText");
    return {};
}

HeldCartsStore::KeptCarts HeldCartsStore::checkKept()
{
    if (keptChecked_)
        return readKept();
    keptChecked_ = true;
    const QString key = QString::fromLatin1(signInKey);
    const CheckedLine line = checkLine(preferences_, key, keptCopyFile_);
    if (line.verdict == CheckedLine::Verdict::Nothing)
        return {};
    QString error = line.error;
    if (line.verdict == CheckedLine::Verdict::Good) {
        try {
            KeptCarts kept = decodeKept(*line.text);
            if (line.behind)
                writeKept(kept);
            return kept;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // Kept aside, as an unreadable list is, before the next write replaces it.
    if (line.text)
        preferences_.writeText(key + QStringLiteral(".unreadable"), *line.text, "writeText");
    if (const std::optional<QString> kept = preferences_.keepDamagedCopy())
        error += QStringLiteral("; the preferences were kept as ") + *kept;
    KeptCarts recovered = recoverLine(line, keptCopyFile_, &decodeKept, error).value_or(KeptCarts{});
    qDebug().noquote() << "HeldCartsStore.readKept error:" << error;
    // Written again at once, with what came back: the damage is told once, not at every start.
    writeKept(recovered);
    return recovered;
}

bool HeldCartsStore::writeKept(const KeptCarts& kept)
{
    const QString key = QString::fromLatin1(signInKey);
    // The carts and their check reach the disk in one sync.
    const AppPreferences::WritesTogether together(preferences_);
    try {
        if (kept.empty()) {
            const bool removed = preferences_.remove(key, "remove");
            return preferences_.remove(checksumKeyOf(key), "remove") && removed;
        }
        json::Object owners;
        for (const auto& [owner, carts] : kept)
            owners[json::toJsonString(owner)] = encodeList(carts);
        const QString text = json::writeString(owners);
        return preferences_.writeText(key, text, "writeText")
            && preferences_.writeText(checksumKeyOf(key), GuardedCopy::checksumOf(key, text), "writeText");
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
