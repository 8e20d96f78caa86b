#include "core/storage/SettingsSync.h"

#include "core/storage/StoreDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace {

// Held for every opening and write: one at a time in the process.
std::mutex& syncMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The files whose kept copy this process holds after a refused write (under syncMutex).
QSet<QString>& keptAfterRefusal()
{
    static QSet<QString> files;
    return files;
}

const QString& accessFailure()
{
    static const QString text = QStringLiteral("the preferences store could not be accessed");
    return text;
}

// The file as it was, while QSettings writes the new one (and after a refused write).
QString keptName(const QString& file) { return file + QStringLiteral(".before-write"); }

// The file written, as the check reads it back: a name of its own for every check, as QSettings keeps what it
// read of a name for the whole process and reads it again only when the file's size or time changed.
QString checkName(const QString& file)
{
    static std::atomic<quint64> checks{0};
    return file + QStringLiteral(".written-%1-%2").arg(QCoreApplication::applicationPid()).arg(++checks);
}

// Gives `from` a second name `to`: a hard link, else (a file system without them) a copy.
bool keepUnder(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(StoreDirectory::nativePath(from), StoreDirectory::nativePath(to), error);
    return !error || QFile::copy(from, to);
}

void removeEntry(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(StoreDirectory::nativePath(path), error);
}

bool isFile(const QString& path) { return StoreDirectory::entryAt(path) == StoreDirectory::Entry::File; }

bool sameFile(const QString& one, const QString& other)
{
    const std::optional<StoreDirectory::FileTimes> a = StoreDirectory::fileTimes(one);
    const std::optional<StoreDirectory::FileTimes> b = StoreDirectory::fileTimes(other);
    if (!a || !b)
        return false;
    if (a->number != 0 || b->number != 0)
        return a->device == b->device && a->number == b->number;
    return a->size == b->size && a->modified == b->modified;
}

// Whether the value read back from the file is the value meant. QSettings writes a list of one text as that text
// and an empty list as an invalid value, and reads every plain value back as text.
bool sameValue(const QVariant& meant, const QVariant& read)
{
    if (meant == read)
        return true;
    const auto isList = [](const QVariant& v) {
        return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
    };
    if (isList(meant) || isList(read))
        return meant.toStringList() == read.toStringList();
    return meant.isValid() && read.isValid() && meant.canConvert<QString>() && read.canConvert<QString>()
        && meant.toString() == read.toString();
}

// What is wrong with the file, compared with what `meant` holds; none when it holds every key and value of it. A
// write cut short loses the keys after the cut and shortens the value it cut through. Only what `meant` itself gives
// back is compared: a key QSettings read from a damaged line can come back from the file under another name, or as
// nothing at all from the writer itself, however whole the write.
std::optional<QString> differenceFrom(const QSettings& meant, const QString& file)
{
    QStringList keys;
    for (const QString& key : meant.allKeys()) {
        if (meant.value(key).isValid())
            keys.append(key);
    }
    if (!isFile(file)) {
        if (keys.isEmpty())
            return std::nullopt;
        return QStringLiteral("the preferences file is missing after the write");
    }
    const QString check = checkName(file);
    if (!keepUnder(file, check)) {
        removeEntry(check);
        return QStringLiteral("the preferences file written could not be read back");
    }
    std::optional<QString> difference;
    {
        const QSettings written(check, QSettings::IniFormat);
        qsizetype same = 0;
        for (const QString& key : keys) {
            if (written.contains(key) && sameValue(meant.value(key), written.value(key)))
                ++same;
        }
        if (same != keys.size())
            difference = QStringLiteral("the preferences file was written short (%1 of its %2 keys read back as meant)")
                             .arg(same)
                             .arg(keys.size());
    }
    removeEntry(check);
    return difference;
}

// A write of a file: the file as it was before it, kept.
struct Guard {
    QString file;
    QString kept;
    bool hadFile = false;
    bool keptIt = false;
};

// Keeps the file as it is now beside it, for a write about to start.
Guard keepFile(const QString& file)
{
    Guard guard{file, keptName(file)};
    guard.hadFile = isFile(file);
    if (guard.hadFile && isFile(guard.kept) && sameFile(file, guard.kept)) {
        guard.keptIt = true;
        return guard;
    }
    removeEntry(guard.kept); // a copy of an older file, left by a write the end of a process cut short
    guard.keptIt = guard.hadFile && keepUnder(file, guard.kept);
    return guard;
}

// Puts the file as it was back in place of what a failed write left; the words to add to the failure.
QString putBack(const Guard& guard)
{
    if (!guard.hadFile) {
        // Nothing stood there: nothing half written may stay.
        if (isFile(guard.file))
            removeEntry(guard.file);
        return {};
    }
    if (!guard.keptIt)
        return QStringLiteral("; the file as it was could not be kept");
    std::error_code error;
    std::filesystem::rename(StoreDirectory::nativePath(guard.kept), StoreDirectory::nativePath(guard.file), error);
    if (error)
        return QStringLiteral("; the file as it was could not be put back: %1").arg(QString::fromStdString(error.message()));
    StoreDirectory(QFileInfo(guard.file).absolutePath()).syncDirectory();
    return QStringLiteral("; the file as it was is back in place");
}

// Judges what a write left in the file against what `settings` hold, and puts the file as it was back when it is
// not that; a write QSettings refused before it put anything in place is a failure too. After a failure the file as
// it is stays kept until a write succeeds: QSettings may still hold the refused changes, and write them as the next
// settings on the file open.
std::optional<QString> settle(const QSettings& settings, const Guard& guard)
{
    const bool changed = guard.hadFile ? !guard.keptIt || !sameFile(guard.file, guard.kept) : isFile(guard.file);
    std::optional<QString> failure;
    if (changed) {
        failure = differenceFrom(settings, guard.file);
        if (!failure && isFile(guard.file)) {
            if (const int error = StoreDirectory::syncWrittenFile(guard.file))
                failure = StoreDirectory::writeErrorText(error);
        }
    } else if (settings.status() == QSettings::AccessError) {
        failure = accessFailure();
    }
    if (!failure) {
        if (guard.keptIt)
            removeEntry(guard.kept);
        keptAfterRefusal().remove(guard.file);
        return std::nullopt;
    }
    if (changed)
        *failure += putBack(guard);
    if (isFile(guard.file)) {
        if (!(isFile(guard.kept) && sameFile(guard.file, guard.kept))) {
            removeEntry(guard.kept);
            keepUnder(guard.file, guard.kept);
        }
        keptAfterRefusal().insert(guard.file);
    }
    return failure;
}

// Judges a write the opening of `settings` made of what a refused write left pending (see the header).
std::optional<QString> settleOpening(const QSettings& settings, const QString& file)
{
    if (!keptAfterRefusal().contains(file) || !isFile(keptName(file)))
        return std::nullopt;
    return settle(settings, Guard{file, keptName(file), true, true});
}

// Writes what `settings` hold now. Each change asked the settings' own thread for a later sync of its own; this one
// has done it.
void syncNow(QSettings& settings)
{
    settings.sync();
    QCoreApplication::removePostedEvents(&settings, QEvent::UpdateRequest);
}

std::optional<QString> syncUnguarded(QSettings& settings)
{
    syncNow(settings);
    if (settings.status() == QSettings::AccessError)
        return accessFailure();
    return std::nullopt;
}

// Syncs `settings` on `file` under the guard of a kept copy.
std::optional<QString> syncGuarded(QSettings& settings, const Guard& guard)
{
    syncNow(settings);
    return settle(settings, guard);
}

} // namespace

QString SettingsSync::fileOf(const QSettings& settings)
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    if (settings.format() == QSettings::NativeFormat)
        return {};
#endif
    return settings.fileName();
}

void SettingsSync::clearLeftovers(const QString& file)
{
    if (file.isEmpty())
        return;
    const std::lock_guard lock(syncMutex());
    if (!keptAfterRefusal().contains(file))
        removeEntry(keptName(file));
    const QFileInfo info(file);
    const QDir directory = info.absoluteDir();
    for (const QString& name :
         directory.entryList({info.fileName() + QStringLiteral(".written-*")}, QDir::Files | QDir::System | QDir::Hidden))
        removeEntry(directory.filePath(name));
}

std::unique_ptr<QSettings> SettingsSync::open(const Open& open)
{
    const std::lock_guard lock(syncMutex());
    std::unique_ptr<QSettings> settings = open();
    const QString file = fileOf(*settings);
    // A write the opening made and the file did not take is put back; what it held goes with its writer's next write.
    if (!file.isEmpty())
        settleOpening(*settings, file);
    return settings;
}

std::optional<QString> SettingsSync::write(const Open& open, const std::function<void(QSettings&)>& change)
{
    const std::lock_guard lock(syncMutex());
    const std::unique_ptr<QSettings> settings = open();
    const QString file = fileOf(*settings);
    if (file.isEmpty()) {
        change(*settings);
        return syncUnguarded(*settings);
    }
    // What the opening wrote is put right by this write, whatever it left.
    settleOpening(*settings, file);
    const Guard guard = keepFile(file);
    try {
        change(*settings);
    } catch (...) {
        // Whatever it changed goes down here, not unguarded as the settings close.
        syncGuarded(*settings, guard);
        throw;
    }
    return syncGuarded(*settings, guard);
}

std::optional<QString> SettingsSync::sync(QSettings& settings)
{
    const std::lock_guard lock(syncMutex());
    const QString file = fileOf(settings);
    if (file.isEmpty())
        return syncUnguarded(settings);
    return syncGuarded(settings, keepFile(file));
}
