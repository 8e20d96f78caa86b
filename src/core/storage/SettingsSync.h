#pragma once
// Writes to a QSettings ini file that are done only when the file holds what was meant, and otherwise leave the file
// as it was.
//
// QSettings writes its ini file through QSaveFile, whose commit() in Qt 6.4 renames the new file into place even
// when writing out its last buffered bytes failed (QTBUG-75077): one failed write, or a disk with room for QSettings'
// lock file but not for the preferences, leaves the file cut or empty, and status() still says NoError. So while
// QSettings writes, the file as it was is kept under a second name beside it (a hard link, which needs no room); the
// file written is read back through a QSettings of its own, on a name of its own (QSettings keeps what it read of a
// name for the whole process), compared key by key with what the writer holds, and synced to the disk. When any of it
// fails, the kept file is renamed back over the new one (a rename needs no room either) and the write is refused.
//
// QSettings shares what it holds of a file among every QSettings object of the process on that file, and keeps a
// write the disk refused pending there: the next QSettings opened on the file writes it, as it opens. So every
// QSettings on such a file is opened here too, and after a refused write the file as it was stays kept until a write
// succeeds: a write made by an opening is judged the same way. QSettings itself no longer counts as pending what it
// believed written and is then put back: a caller whose write was refused makes its changes again in the next one.
//
// The writes and openings of the process that go through here go one at a time, so that no holder of a file puts
// back a file another holder has just written. A store that is no file (the Windows registry) is used as QSettings
// uses it.

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SettingsSync {
public:
    using Open = std::function<std::unique_ptr<QSettings>()>;

    // Opens settings through `open`; a write the opening made (see above) is judged as a write is.
    static std::unique_ptr<QSettings> open(const Open& open);
    // Opens settings through `open`, lets `change` change them, and syncs them: none when the file holds every key and
    // value they hold, else what went wrong, in words. `change` may throw: the sync still goes through here.
    static std::optional<QString> write(const Open& open, const std::function<void(QSettings&)>& change);
    // Syncs settings opened earlier (through open()), as write() does.
    static std::optional<QString> sync(QSettings& settings);

    // The ini file of `settings`; empty where the platform keeps settings elsewhere (the Windows registry, macOS
    // property lists).
    static QString fileOf(const QSettings& settings);
    // Removes what writes of an earlier run left beside `file`.
    static void clearLeftovers(const QString& file);
};
