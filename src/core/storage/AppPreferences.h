#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The client's key-value preferences over QSettings (registry on Windows, an ini file on Linux). Tests and
// tools can point it at a file of their own. No operation ever throws: a failure is logged as
// "AppPreferences.<method> error: <error>" and the operation's default is returned.
//
// The store is read whole when the wrapper is made, and reads and writes then work on that copy. Writes reach
// the disk on a thread of the wrapper's own, in order, as soon as it gets to them: a sync of the file waits for
// the disk, and on a busy disk (the catalogue cache being written) that held the window still for hundreds of
// milliseconds. A write is done only when the file holds all of it (see SettingsSync: QSettings itself can say NoError
// of a file it cut short); otherwise the file stays as it was, and the failure is logged under the name of the write
// it was putting down, whose changes go again with the next write. Whoever tells the user that something is kept
// waits for written() first.
//
// A file that cannot be read whole is never taken for empty and never overwritten unseen (it holds the held
// carts): a file with a malformed line is copied beside itself as damaged, its other keys stay readable, and it is
// written again without that line; something in its place that cannot be read at all (a directory, a dangling
// link, a file that refuses to open) is renamed beside itself, whole, and a fresh file starts. The copies are
// named "<name>.damaged-<yyyyMMdd-HHmmss>.<suffix>" and listed by keptDamagedFiles() until someone takes them away.
// A file that holds something but no key QSettings can read is malformed too. Other damage QSettings does not
// report at all (a renamed section, two lines joined, a stray quote folding later lines into a value): it reads
// the keys as absent. A holder whose key must not be lost so keeps a copy of it elsewhere (keepCopyOf) and asks
// whether the file held an entry for it (fileHeldEntry).
class AppPreferences {
public:
    static constexpr const char* baseUrlKey = "merka_pos.base_url";
    static constexpr const char* localeKey = "merka_pos.locale";
    static constexpr const char* navDockPositionKey = "merka_pos.nav_dock_position";
    static constexpr const char* pageTransitionKey = "merka_pos.page_transition";
    static constexpr const char* dashboardLayoutKey = "merka_pos.dashboard_layout";
    static constexpr const char* windowBoundsKey = "merka_pos.window_bounds";

    // The platform's own store for this application.
    AppPreferences();
    // An ini file at `iniPath` (tests, portable installs).
    explicit AppPreferences(const QString& iniPath);
    // Every write made is on disk when it goes.
    ~AppPreferences();
    AppPreferences(const AppPreferences&) = delete;
    AppPreferences& operator=(const AppPreferences&) = delete;

    QCoro::Task<QString> readBaseUrl();
    QCoro::Task<void> saveBaseUrl(QString address);
    QCoro::Task<QString> readLocale();
    QCoro::Task<void> saveLocale(QString code);
    QCoro::Task<std::optional<QString>> readNavDockPosition();
    QCoro::Task<void> saveNavDockPosition(QString name);
    QCoro::Task<std::optional<QString>> readPageTransition();
    QCoro::Task<void> savePageTransition(QString name);
    QCoro::Task<std::optional<QString>> readDashboardLayout();
    QCoro::Task<void> saveDashboardLayout(QString name);
    QCoro::Task<std::optional<QRectF>> readWindowBounds();
    QCoro::Task<void> saveWindowBounds(QRectF bounds);

    // The platform server address of the build, normalised.
    static QString platformServerAddress();

    // Plain text access for the other settings holders; `method` names the caller in the error log.
    // readText gives none when the key is absent or the read fails.
    std::optional<QString> readText(const QString& key, const char* method = "readText");
    bool writeText(const QString& key, const QString& value, const char* method = "writeText");
    bool remove(const QString& key, const char* method = "remove");
    bool contains(const QString& key);

    // Waits until every write made so far is on disk (another reader of the file is about to look).
    void flush();
    // Completes once every write made so far is on disk, false when the disk refused it (or the store is
    // failing). The wait is beside the event loop: the window keeps turning meanwhile.
    QCoro::Task<bool> written();

    // Every write of `key` from now on also puts its text in the file at `copyPath` (see GuardedCopy), on the
    // writer's thread, before the preferences file is written: the copy is never behind what the file holds. A copy
    // that cannot be written is removed rather than left behind, and a removal of the key removes it.
    void keepCopyOf(const QString& key, const QString& copyPath);
    // Whether the file, when the wrapper read it, held an entry for `key` ("<key>=" anywhere in its bytes), whether
    // or not QSettings gave the key back. Only the client's own keys, "merka_pos." and plain characters, are looked
    // for.
    bool fileHeldEntry(const QString& key) const { return entriesInFile_.contains(key); }

    // Keeps the file beside itself as damaged: a holder found its own part of it unreadable or missing. What is kept
    // is the file as it was read, where an entry in it gave no key (else the file as it is now); and once: a copy the
    // load or an earlier call kept is given again. Gives the copy's path; none where the store is no file, there is
    // no file, or the copy cannot be made.
    std::optional<QString> keepDamagedCopy();
    // The damaged copies of the file kept beside it (full paths, by name), this run's and earlier ones.
    QStringList keptDamagedFiles() const;

    // Tests: make every following read or write fail, as a broken store would.
    void setFailing(bool failing) { failing_ = failing; }
    // Tests: runs on the thread that writes the disk, before each write of the file.
    void setBeforeSync(std::function<void()> hook);

    // Writes made while one lives go to the disk together when the last one goes: each sync rewrites the
    // whole store, and a bootstrap answer stores a dozen parts at once. Reads see the writes at once; a
    // failure to put them on disk is logged under the last writer's name.
    class WritesTogether {
    public:
        explicit WritesTogether(AppPreferences& preferences);
        ~WritesTogether();
        WritesTogether(const WritesTogether&) = delete;
        WritesTogether& operator=(const WritesTogether&) = delete;

    private:
        AppPreferences& preferences_;
    };

private:
    // One write or removal (no value) for the disk, with the name its failure is logged under.
    struct Change {
        QString key;
        std::optional<QString> value;
        QByteArray method;
    };
    class DiskWriter;
    class WrittenAwaiter;

    // `open` makes a QSettings on the store's file: once here to read it, once on the writer's thread.
    explicit AppPreferences(std::function<std::unique_ptr<QSettings>()> open);
    // Reads every key `settings` holds into the copy, and how the read went.
    void readAll(QSettings& settings);
    // Notes the client's entries the file's bytes hold, and keeps the bytes while one of them gave no key.
    void noteEntries(const QByteArray& bytes);
    // Keeps a file that could not be read whole beside itself (see above) before anything writes it; `malformed`
    // when it reads, but not whole.
    void keepDamage(std::unique_ptr<QSettings>& loader, const std::function<std::unique_ptr<QSettings>()>& open,
                    bool malformed);
    std::optional<QString> readName(const char* key, const char* method);
    void saveName(const char* key, const QString& value, const char* method);
    void queue(Change change);
    void handOver();

    QString file_; // empty where the store is no file (the registry)
    QHash<QString, QString> values_;
    QSet<QString> entriesInFile_;
    QByteArray bytesRead_; // the file as read, while an entry in it gave no key
    std::optional<QString> keptDamaged_;
    QSettings::Status loadStatus_ = QSettings::NoError;
    bool failing_ = false;
    int writingTogether_ = 0;
    std::vector<Change> held_; // written inside WritesTogether, not yet handed to the writer
    std::unique_ptr<DiskWriter> writer_;
};
