#include "core/storage/AppPreferences.h"

#include "BuildSettings.h"
#include "core/json/Json.h"
#include "core/storage/GuardedCopy.h"
#include "core/storage/SettingsSync.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/QueuedResume.h"
#include "core/utils/ServerAddress.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <coroutine>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

void logPreferencesError(const char* method, const QString& error)
{
    qDebug().noquote() << QStringLiteral("AppPreferences.%1 error: %2").arg(QLatin1String(method), error);
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError: return QStringLiteral("the preferences store could not be accessed");
    case QSettings::FormatError: return QStringLiteral("the preferences store is malformed");
    default: return QStringLiteral("unknown error");
    }
}

// "<name less suffix>.damaged-<time>[-n].<suffix>" beside `file`, a name not yet taken.
QString damagedName(const QString& file)
{
    const QFileInfo info(file);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString target = base + suffix;
    for (int n = 2; StoreDirectory::entryExists(target); ++n)
        target = base + u'-' + QString::number(n) + suffix;
    return target;
}

// Copies the file beside itself as damaged; gives the copy's path, or none when it cannot be made.
std::optional<QString> copyAsDamaged(const QString& file)
{
    if (file.isEmpty())
        return std::nullopt;
    const QString kept = damagedName(file);
    if (!QFile::copy(file, kept))
        return std::nullopt;
    return kept;
}

// Keeps `bytes`, read from `file`, beside it as damaged; gives the copy's path, or none when it cannot be made.
std::optional<QString> writeAsDamaged(const QString& file, const QByteArray& bytes)
{
    const QString kept = damagedName(file);
    QFile out(kept);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.close();
        QFile::remove(kept);
        return std::nullopt;
    }
    return kept;
}

// The bytes of the file at `path`, empty when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
        || c == '-';
}

// Writes the copy of a key's text before the file takes the text (see keepCopyOf); a failure is logged under
// `method`.
void putCopy(const QString& path, const QString& key, const std::optional<QString>& value, const char* method)
{
    QString failure;
    try {
        if (!value) {
            if (!GuardedCopy::remove(path))
                failure = QStringLiteral("the copy of %1 could not be removed").arg(key);
            return;
        }
        GuardedCopy::write(path, key, *value);
        return;
    } catch (const std::exception& e) {
        failure = QStringLiteral("the copy of %1 could not be written (%2)").arg(key, QString::fromUtf8(e.what()));
    }
    // A copy behind the key would bring back, the day the file loses the key, what the key no longer holds.
    failure += GuardedCopy::remove(path) ? QStringLiteral("; the old copy was removed")
                                         : QStringLiteral("; the old copy could not be removed either");
    logPreferencesError(method, failure);
}

// Keeps a copy of a malformed file before a write drops its bad lines; logged under `method`.
std::optional<QString> keepMalformed(const QString& file, const char* method)
{
    const std::optional<QString> kept = copyAsDamaged(file);
    logPreferencesError(method, kept ? QStringLiteral("the preferences store is malformed; a copy was kept as %1").arg(*kept)
                                     : QStringLiteral("the preferences store is malformed and no copy of it could be kept"));
    return kept;
}

} // namespace

// Puts the wrapper's writes on disk on a thread of its own, with a QSettings of its own on the same file
// (QSettings objects on one file share what they hold and merge by key under the file's lock, so another
// holder of the file, such as the credential store's list of owed deletes, keeps its own keys). Whatever is
// queued when the thread gets to it goes down in one sync.
class AppPreferences::DiskWriter {
public:
    DiskWriter(QString file, std::function<std::unique_ptr<QSettings>()> open)
        : file_(std::move(file)), open_(std::move(open))
    {
        const std::lock_guard lock(registryMutex());
        registry().emplace(file_, this);
    }

    // What is queued goes down first.
    ~DiskWriter()
    {
        {
            const std::lock_guard lock(registryMutex());
            auto [first, last] = registry().equal_range(file_);
            for (auto it = first; it != last; ++it) {
                if (it->second == this) {
                    registry().erase(it);
                    break;
                }
            }
        }
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_)
            thread_->wait();
    }

    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    void add(std::vector<Change> changes)
    {
        if (changes.empty())
            return;
        {
            const std::lock_guard lock(mutex_);
            for (Change& change : changes)
                queue_.push_back(std::move(change));
            ++queued_;
            if (!thread_) {
                thread_.reset(QThread::create([this] { run(); }));
                thread_->setObjectName(QStringLiteral("preferences writer"));
                thread_->start();
            }
        }
        wake_.notify_one();
    }

    void waitUntilWritten()
    {
        std::unique_lock lock(mutex_);
        const quint64 target = queued_;
        written_.wait(lock, [&] { return done_ >= target; });
    }

    // Whether the hand-overs so far are on disk: none when they are still on their way, else whether the
    // sync that put them down succeeded.
    std::optional<bool> writtenNow()
    {
        const std::lock_guard lock(mutex_);
        return done_ >= queued_ ? std::optional<bool>(lastSyncOk_) : std::nullopt;
    }

    // Calls `done` with the outcome, on the writer's thread, once the hand-overs so far are on disk (at once
    // on this thread when they are already).
    void whenWritten(std::function<void(bool)> done)
    {
        std::unique_lock lock(mutex_);
        if (done_ >= queued_) {
            const bool ok = lastSyncOk_;
            lock.unlock();
            done(ok);
            return;
        }
        waiters_.push_back({queued_, std::move(done)});
    }

    void setBeforeSync(std::function<void()> hook)
    {
        const std::lock_guard lock(mutex_);
        beforeSync_ = std::move(hook);
    }

    void keepCopyOf(const QString& key, const QString& path)
    {
        const std::lock_guard lock(mutex_);
        copies_[key] = path;
    }

    // A wrapper about to read the file waits for the writes other wrappers of this process made to it.
    void waitForOthers() const
    {
        const std::lock_guard lock(registryMutex());
        auto [first, last] = registry().equal_range(file_);
        for (auto it = first; it != last; ++it) {
            if (it->second != this)
                it->second->waitUntilWritten();
        }
    }

private:
    static std::mutex& registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::multimap<QString, DiskWriter*>& registry()
    {
        static std::multimap<QString, DiskWriter*> writers;
        return writers;
    }

    // Puts one batch on disk; whether this sync did.
    bool put(const std::vector<Change>& batch, const std::function<void()>& beforeSync,
             const std::map<QString, QString>& copies)
    {
        // The copies first, each with the last change of its key: once the settings below hold a value, any sync of
        // the file (another holder's too) may put it on disk.
        for (const auto& [key, path] : copies) {
            const Change* last = nullptr;
            for (const Change& change : batch) {
                if (change.key == key)
                    last = &change;
            }
            if (last)
                putCopy(path, key, last->value, last->method.constData());
        }

        if (beforeSync)
            beforeSync();
        // A QSettings of its own for every sync: status() keeps the first error one meets for good, and one kept
        // for the run said every write after a refused one was refused too. The write is done only when the file
        // holds it all (QSettings' status says NoError of a file it cut); otherwise the file stays as it was.
        const std::optional<QString> failure = SettingsSync::write(open_, [&batch](QSettings& settings) {
            // Every section is read now: a line damaged since the file was last read shows before this sync drops it.
            settings.allKeys();
            const QString file = SettingsSync::fileOf(settings);
            if (settings.status() == QSettings::FormatError && !file.isEmpty())
                keepMalformed(file, batch.back().method.constData());
            for (const Change& change : batch) {
                if (change.value)
                    settings.setValue(change.key, *change.value);
                else
                    settings.remove(change.key);
            }
        });
        if (failure)
            logPreferencesError(batch.back().method.constData(), *failure);
        return !failure;
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        // A batch the disk refused goes again with the next, ahead of it: its keys are still meant.
        std::vector<Change> refused;
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (queue_.empty())
                return;
            std::vector<Change> batch = std::exchange(refused, {});
            for (Change& change : queue_)
                batch.push_back(std::move(change));
            queue_.clear();
            const quint64 reached = queued_;
            const std::function<void()> beforeSync = beforeSync_;
            const std::map<QString, QString> copies = copies_;
            lock.unlock();

            // Nothing thrown may leave the writer's thread (it would end the program): a batch that could not
            // be put down is refused, and goes again with the next.
            bool ok = false;
            try {
                ok = put(batch, beforeSync, copies);
            } catch (const std::exception& e) {
                logPreferencesError(batch.back().method.constData(), QString::fromUtf8(e.what()));
            } catch (...) {
                logPreferencesError(batch.back().method.constData(), QStringLiteral("unknown exception"));
            }
            if (!ok)
                refused = std::move(batch);

            lock.lock();
            done_ = reached;
            lastSyncOk_ = ok;
            std::vector<Waiter> due;
            std::erase_if(waiters_, [&](Waiter& waiter) {
                if (waiter.target > reached)
                    return false;
                due.push_back(std::move(waiter));
                return true;
            });
            written_.notify_all();
            lock.unlock();
            for (Waiter& waiter : due)
                waiter.done(ok);
            lock.lock();
        }
    }

    struct Waiter {
        quint64 target;
        std::function<void(bool)> done;
    };

    const QString file_;
    const std::function<std::unique_ptr<QSettings>()> open_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Change> queue_;
    quint64 queued_ = 0; // hand-overs so far
    quint64 done_ = 0;   // hand-overs on disk
    bool stopping_ = false;
    bool lastSyncOk_ = true;
    std::vector<Waiter> waiters_;
    std::function<void()> beforeSync_;
    std::map<QString, QString> copies_; // key -> the file its copy is kept in
    std::unique_ptr<QThread> thread_;
};

// Resumes the awaiting coroutine on its own thread's event loop once the writer has put down what was handed
// over; the outcome is shared with the writer's thread, so nothing here depends on the wrapper still living.
class AppPreferences::WrittenAwaiter {
public:
    explicit WrittenAwaiter(DiskWriter& writer) : writer_(writer), outcome_(std::make_shared<bool>(true)) {}

    bool await_ready()
    {
        const std::optional<bool> now = writer_.writtenNow();
        if (now)
            *outcome_ = *now;
        return now.has_value();
    }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        writer_.whenWritten([outcome = outcome_, resume = QueuedResume(waiting)](bool ok) {
            *outcome = ok;
            resume();
        });
    }
    bool await_resume() const { return *outcome_; }

private:
    DiskWriter& writer_;
    std::shared_ptr<bool> outcome_;
};

AppPreferences::AppPreferences() : AppPreferences([] { return std::make_unique<QSettings>(); }) {}

AppPreferences::AppPreferences(const QString& iniPath)
    : AppPreferences([iniPath] { return std::make_unique<QSettings>(iniPath, QSettings::IniFormat); })
{
}

AppPreferences::AppPreferences(std::function<std::unique_ptr<QSettings>()> open)
{
    std::unique_ptr<QSettings> loader = SettingsSync::open(open);
    file_ = SettingsSync::fileOf(*loader);
    writer_ = std::make_unique<DiskWriter>(loader->fileName(), open);
    // The file is small: it is read whole, once. Values are kept as the text every read gives.
    writer_->waitForOthers();
    SettingsSync::clearLeftovers(file_);
    readAll(*loader);
    const StoreDirectory::Entry entry =
        file_.isEmpty() ? StoreDirectory::Entry::Missing : StoreDirectory::entryAt(file_);
    bool malformed = loadStatus_ == QSettings::FormatError;
    if (entry == StoreDirectory::Entry::File) {
        // QSettings tells of a line it cannot parse, not of one that moved into another section or value.
        const QByteArray bytes = fileBytes(file_);
        noteEntries(bytes);
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        if (values_.isEmpty() && !StoreDirectory::isBlank(text))
            malformed = true;
        // QSettings says AccessError of a refused write too, and its opening writes what a refused write of this
        // process left pending (see SettingsSync): a file that opens for reading was read.
        if (loadStatus_ == QSettings::AccessError && QFile(file_).open(QIODevice::ReadOnly))
            loadStatus_ = QSettings::NoError;
    }
    if (loadStatus_ != QSettings::NoError || malformed || entry == StoreDirectory::Entry::Stray)
        keepDamage(loader, open, malformed);
}

void AppPreferences::noteEntries(const QByteArray& bytes)
{
    static constexpr QByteArrayView prefix("merka_pos.");
    bool unread = false;
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + prefix.size())) {
        qsizetype end = at + prefix.size();
        while (end < bytes.size() && isKeyCharacter(bytes[end]))
            ++end;
        if (end == bytes.size() || bytes[end] != '=')
            continue;
        const QString key = QString::fromLatin1(bytes.constData() + at, end - at);
        entriesInFile_.insert(key);
        unread = unread || !values_.contains(key);
    }
    if (unread)
        bytesRead_ = bytes;
}

void AppPreferences::readAll(QSettings& settings)
{
    values_.clear();
    loadStatus_ = settings.status();
    const QStringList keys = settings.allKeys();
    values_.reserve(keys.size());
    for (const QString& key : keys) {
        const QVariant v = settings.value(key);
        if (v.isValid())
            values_.insert(key, v.toString());
    }
    // Asked again once every key is read: QSettings finds a bad line only when it reads that line's section
    // (and skips it, reading the others).
    if (settings.status() != QSettings::NoError)
        loadStatus_ = settings.status();
}

void AppPreferences::keepDamage(std::unique_ptr<QSettings>& loader,
                                const std::function<std::unique_ptr<QSettings>()>& open, bool malformed)
{
    if (file_.isEmpty())
        return;
    const StoreDirectory::Entry entry = StoreDirectory::entryAt(file_);
    if (entry == StoreDirectory::Entry::File && malformed) {
        keptDamaged_ = keepMalformed(file_, "load");
        if (!keptDamaged_)
            return; // the keys read stay readable; a write there would fail as the copy did
        loadStatus_ = QSettings::NoError;
        bytesRead_.clear();
        // Written again at once without the damaged lines, so that the next start does not keep another copy.
        const QStringList keys = loader->allKeys();
        if (keys.isEmpty()) {
            QFile::remove(file_);
        } else {
            loader->setValue(keys.first(), loader->value(keys.first()));
            // Refused, the file stays as it was: the next start reads the same keys and keeps another copy.
            if (const std::optional<QString> failure = SettingsSync::sync(*loader))
                logPreferencesError("load", *failure);
        }
        return;
    }
    if (entry == StoreDirectory::Entry::Missing)
        return;
    // Nothing of it can be read: it goes aside whole, and a fresh file starts.
    loader.reset();
    const QString kept = damagedName(file_);
    std::error_code error;
    std::filesystem::rename(StoreDirectory::nativePath(file_), StoreDirectory::nativePath(kept), error);
    loader = SettingsSync::open(open);
    if (error) {
        logPreferencesError("load", QStringLiteral("the preferences store could not be read and could not be set "
                                                   "aside: %1")
                                        .arg(QString::fromStdString(error.message())));
        return;
    }
    logPreferencesError("load", QStringLiteral("the preferences store could not be read; it was set aside as %1 and a "
                                               "fresh one starts")
                                    .arg(kept));
    keptDamaged_ = kept;
    bytesRead_.clear();
    readAll(*loader);
}

std::optional<QString> AppPreferences::keepDamagedCopy()
{
    if (keptDamaged_ || file_.isEmpty())
        return keptDamaged_;
    keptDamaged_ = bytesRead_.isEmpty() ? copyAsDamaged(file_) : writeAsDamaged(file_, bytesRead_);
    if (keptDamaged_)
        bytesRead_.clear();
    return keptDamaged_;
}

void AppPreferences::keepCopyOf(const QString& key, const QString& copyPath)
{
    writer_->keepCopyOf(key, copyPath);
}

QStringList AppPreferences::keptDamagedFiles() const
{
    if (file_.isEmpty())
        return {};
    const QFileInfo info(file_);
    const QDir directory = info.absoluteDir();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // A directory or a dangling link set aside in the file's place is kept as well.
    const QDir::Filters what = QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    QStringList kept;
    for (const QString& name :
         directory.entryList({info.completeBaseName() + QStringLiteral(".damaged-*") + suffix}, what, QDir::Name))
        kept.append(directory.filePath(name));
    return kept;
}

AppPreferences::~AppPreferences()
{
    handOver();
}

void AppPreferences::flush()
{
    handOver();
    writer_->waitUntilWritten();
}

QCoro::Task<bool> AppPreferences::written()
{
    if (failing_) {
        logPreferencesError("written", QStringLiteral("the preferences store could not be accessed"));
        co_return false;
    }
    handOver();
    // A named awaiter: GCC 12 destroys a temporary made inside a co_await expression a second time.
    WrittenAwaiter awaiter(*writer_);
    co_return co_await awaiter;
}

void AppPreferences::setBeforeSync(std::function<void()> hook)
{
    writer_->setBeforeSync(std::move(hook));
}

void AppPreferences::queue(Change change)
{
    held_.push_back(std::move(change));
    if (writingTogether_ == 0)
        handOver();
}

void AppPreferences::handOver()
{
    writer_->add(std::exchange(held_, {}));
}

QString AppPreferences::platformServerAddress()
{
    return normalizeServerAddress(QString::fromUtf8(build::platformUrl));
}

std::optional<QString> AppPreferences::readText(const QString& key, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return std::nullopt;
    }
    if (loadStatus_ != QSettings::NoError) {
        logPreferencesError(method, statusText(loadStatus_));
        return std::nullopt;
    }
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    return *found;
}

bool AppPreferences::writeText(const QString& key, const QString& value, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return false;
    }
    values_.insert(key, value);
    queue({key, value, QByteArray(method)});
    return true;
}

AppPreferences::WritesTogether::WritesTogether(AppPreferences& preferences) : preferences_(preferences)
{
    ++preferences_.writingTogether_;
}

AppPreferences::WritesTogether::~WritesTogether()
{
    if (--preferences_.writingTogether_ == 0)
        preferences_.handOver();
}

bool AppPreferences::remove(const QString& key, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return false;
    }
    values_.remove(key);
    queue({key, std::nullopt, QByteArray(method)});
    return true;
}

bool AppPreferences::contains(const QString& key)
{
    return !failing_ && values_.contains(key);
}

std::optional<QString> AppPreferences::readName(const char* key, const char* method)
{
    return readText(QString::fromLatin1(key), method);
}

void AppPreferences::saveName(const char* key, const QString& value, const char* method)
{
    writeText(QString::fromLatin1(key), value, method);
}

QCoro::Task<QString> AppPreferences::readBaseUrl()
{
    const auto stored = readName(baseUrlKey, "readBaseUrl");
    if (!stored)
        co_return platformServerAddress();
    co_return tidyServerAddress(*stored);
}

QCoro::Task<void> AppPreferences::saveBaseUrl(QString address)
{
    saveName(baseUrlKey, normalizeServerAddress(address), "saveBaseUrl");
    co_return;
}

QCoro::Task<QString> AppPreferences::readLocale()
{
    co_return readName(localeKey, "readLocale").value_or(QStringLiteral("en"));
}

QCoro::Task<void> AppPreferences::saveLocale(QString code)
{
    saveName(localeKey, code, "saveLocale");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readNavDockPosition()
{
    co_return readName(navDockPositionKey, "readNavDockPosition");
}

QCoro::Task<void> AppPreferences::saveNavDockPosition(QString name)
{
    saveName(navDockPositionKey, name, "saveNavDockPosition");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readPageTransition()
{
    co_return readName(pageTransitionKey, "readPageTransition");
}

QCoro::Task<void> AppPreferences::savePageTransition(QString name)
{
    saveName(pageTransitionKey, name, "savePageTransition");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readDashboardLayout()
{
    co_return readName(dashboardLayoutKey, "readDashboardLayout");
}

QCoro::Task<void> AppPreferences::saveDashboardLayout(QString name)
{
    saveName(dashboardLayoutKey, name, "saveDashboardLayout");
    co_return;
}

QCoro::Task<std::optional<QRectF>> AppPreferences::readWindowBounds()
{
    const auto text = readName(windowBoundsKey, "readWindowBounds");
    if (!text)
        co_return std::nullopt;
    const QStringList parts = text->split(u',');
    if (parts.size() != 4)
        co_return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            co_return std::nullopt;
    }
    if (v[2] < 400 || v[3] < 300)
        co_return std::nullopt;
    co_return QRectF(v[0], v[1], v[2], v[3]);
}

QCoro::Task<void> AppPreferences::saveWindowBounds(QRectF bounds)
{
    // Each figure with its decimal part, as the stored format has it ("100.0").
    auto number = [](double d) { return QString::fromStdString(json::formatDouble(d)); };
    const QString text = QStringList{number(bounds.left()), number(bounds.top()), number(bounds.width()),
                                     number(bounds.height())}
                             .join(u',');
    saveName(windowBoundsKey, text, "saveWindowBounds");
    co_return;
}
