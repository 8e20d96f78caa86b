#include "core/storage/AppPreferences.h"

#include "BuildSettings.h"
#include "core/json/Json.h"
#include "core/utils/QueuedResume.h"
#include "core/utils/ServerAddress.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <coroutine>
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

    void run()
    {
        const std::unique_ptr<QSettings> settings = open_();
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (queue_.empty())
                return;
            std::vector<Change> batch;
            batch.swap(queue_);
            const quint64 reached = queued_;
            const std::function<void()> beforeSync = beforeSync_;
            lock.unlock();

            for (const Change& change : batch) {
                if (change.value)
                    settings->setValue(change.key, *change.value);
                else
                    settings->remove(change.key);
            }
            if (beforeSync)
                beforeSync();
            settings->sync();
            // Each change asks the settings' own thread for a later sync of its own; this one has done it.
            QCoreApplication::removePostedEvents(settings.get(), QEvent::UpdateRequest);
            const bool ok = settings->status() == QSettings::NoError;
            if (!ok)
                logPreferencesError(batch.back().method.constData(), statusText(settings->status()));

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
    const std::unique_ptr<QSettings> loader = open();
    writer_ = std::make_unique<DiskWriter>(loader->fileName(), std::move(open));
    // The file is small: it is read whole, once. Values are kept as the text every read gives.
    writer_->waitForOthers();
    loadStatus_ = loader->status();
    const QStringList keys = loader->allKeys();
    values_.reserve(keys.size());
    for (const QString& key : keys) {
        const QVariant v = loader->value(key);
        if (v.isValid())
            values_.insert(key, v.toString());
    }
    // Asked again once every key is read: QSettings finds a bad line only when it reads that line's section.
    if (loader->status() != QSettings::NoError)
        loadStatus_ = loader->status();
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
