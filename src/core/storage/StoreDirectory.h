#pragma once
// The directory of the offline store and the rules every file in it shares:
//
//   set aside  a file that cannot be read (not JSON, a top level of the wrong kind, a directory or a dangling
//              link in its place) is never taken for empty and never overwritten: it is renamed beside itself
//              to "<name>.damaged-<yyyyMMdd-HHmmss>.json", whole, and a fresh file starts; damage inside a file
//              that reads keeps a copy of the file as it was under the same kind of name. keptDamagedFiles()
//              lists them until someone takes them away.
//   atomic     a file is written through QSaveFile (temporary file, flush, sync, atomic rename), so a reader
//   write      sees the old file or the new one and a failed write leaves the old file whole. A write is done
//              only when every byte, the flush, the sync and the rename succeeded: QSaveFile::commit() alone
//              would rename a file whose last buffered bytes the disk refused (a small file on a full disk then
//              replaces the old one empty), so each step is checked before the rename and any failure lets the
//              write go and reaches the caller. The file is given a modification time a few seconds in the past
//              (writeTime()), exact to the nanosecond where the platform allows: any later write, by anyone, sets
//              the time to "now" and so leaves a different time behind (see KeptFile).
//
// The store's clock (every time the store writes, and the names of kept files) and its count of damage live
// here too, as they belong to all files alike.

#include "core/storage/FilePieces.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
class QSaveFile;

class StoreDirectory {
public:
    using Clock = std::function<QDateTime()>;
    // Puts the encoded file, given in pieces, into the temporary file; the number of bytes written, -1 on failure.
    using WriteBytes = std::function<qint64(QIODevice& device, const FilePieces& pieces)>;

    explicit StoreDirectory(QString directory);
    StoreDirectory(const StoreDirectory&) = delete;
    StoreDirectory& operator=(const StoreDirectory&) = delete;

    // The directory (not created by this call).
    const QString& path() const { return m_directory; }
    QString filePath(const QString& fileName) const { return m_directory + QLatin1Char('/') + fileName; }
    // Creates the directory on first use and clears what writes cut short left behind. Throws when it cannot.
    const QString& ensure();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }
    // Local wall-clock time as ISO 8601 with milliseconds and no zone suffix: "2025-03-01T14:05:09.123",
    // the form of every time the store writes.
    static QString localTimeText(const QDateTime& time);
    QString nowText() const { return localTimeText(now()); }

    // Counts every file and row the store set aside or mended (see AppDatabase::damageEvents).
    quint64 damageEvents() const { return m_damageEvents; }
    void countDamage() { ++m_damageEvents; }

    // Where a damaged `fileName` is kept: "<name less \".json\">.damaged-<time>.json", a name not yet taken.
    QString damagedFileName(const QString& fileName) const;
    // Renames whatever stands under `fileName` beside itself, whole (a link is moved, not what it names), and
    // counts it. Gives the new path; throws when it cannot be moved.
    QString setAside(const QString& fileName);
    // Keeps a copy of `fileName` as it is now under a damaged file's name, and counts it; `why` tells the
    // error what was wrong with the file. Gives the copy's path; throws when it cannot be made.
    QString keepCopy(const QString& fileName, const QString& why);
    // Keeps `bytes` cut from `fileName` under a damaged file's name, and counts it. Gives the new path; throws
    // when it cannot be written.
    QString keepBytes(const QString& fileName, std::string_view bytes);
    // The damaged files set aside in the directory (full paths, by name), this run's and earlier ones.
    QStringList keptDamagedFiles() const;

    // Writes the file whole or not at all (see above), with the modification time `modified` (writeTime() when
    // none: a caller that must name the file before it is written chooses the time first). Gives the time the
    // file was given, when the file system took it. Throws StorageException on failure. Safe on any thread.
    std::optional<std::filesystem::file_time_type> writeAtomically(
        const QString& path, const FilePieces& pieces,
        std::optional<std::filesystem::file_time_type> modified = std::nullopt) const;
    // writeAtomically in its three steps, for a caller whose state points into the file the write replaces (a
    // catalog's rows left in it) and must point into the new one from the moment it lands: the temporary file is
    // opened on the caller's thread, filled beside it (written whole, dated and synced to the disk there), and
    // renamed into place back on the caller's thread, where the caller takes the new file in at once. A write
    // let go of before it landed leaves the old file as it was, and no temporary file.
    struct Staged {
        Staged();
        Staged(Staged&&) noexcept;
        Staged& operator=(Staged&&) noexcept;
        ~Staged();
        QString path;
        std::unique_ptr<QSaveFile> out;
        std::optional<std::filesystem::file_time_type> stamped;
        bool filled = false; // every byte is in the temporary file: it may land
    };
    // The file a landing renamed its write over, held open from just before the rename. The system frees a
    // replaced file's cached pages and its blocks when the last hold of it goes: inside the rename itself when
    // nothing else holds it, which held the window 40 to 150 ms for a catalog's 127 MB file. A caller on the
    // event loop lets go of it beside the loop. Nothing is held where there is no file, or where the platform
    // keeps a file open from being renamed over.
    class Replaced {
    public:
        Replaced() = default;
        Replaced(Replaced&& other) noexcept;
        Replaced& operator=(Replaced&& other) noexcept;
        ~Replaced();
        Replaced(const Replaced&) = delete;
        Replaced& operator=(const Replaced&) = delete;
        // Holds the regular file `path` names now, if any.
        static Replaced hold(const QString& path);
        bool held() const { return m_handle >= 0; }
        // Lets go of it (what its destructor does).
        void close();

    private:
        int m_handle = -1;
    };
    // Throws StorageException when the temporary file cannot be made.
    Staged openAtomically(const QString& path) const;
    // Safe on any thread, one at a time per write. Throws StorageException on failure, and the write is let go.
    void fillAtomically(Staged& write, const FilePieces& pieces,
                        std::optional<std::filesystem::file_time_type> modified = std::nullopt) const;
    // Renames the filled file into place; gives the time it was given, as writeAtomically. Throws StorageException.
    // With `replaced`, the file the rename replaces is held in it (see Replaced), whether or not the write lands.
    std::optional<std::filesystem::file_time_type> landAtomically(Staged& write, Replaced* replaced = nullptr) const;
    // A modification time for a write that starts now (see above).
    static std::filesystem::file_time_type writeTime();
    // The seam writeAtomically puts the bytes through (tests make the disk fail part way).
    void setWriteBytes(WriteBytes write) { m_writeBytes = std::move(write); }
    static qint64 writePieces(QIODevice& device, const FilePieces& pieces);

    // Tests: a disk that fails on demand. Called at each step of every whole-file write of the process with the
    // path being written; an error number (ENOSPC, EIO, ...) fails that step as the disk would, 0 lets it through.
    enum class WriteStep { Write, Flush, Sync, Rename };
    using WriteFault = std::function<int(WriteStep step, const QString& path)>;
    static void setWriteFault(WriteFault fault);
    // The words a failed write is told in: "the disk is full" for no room left, else the system's own.
    static QString writeErrorText(int error, const QString& fallback = {});
    static bool isDiskFull(int error);
    // Makes a rename or a new file in the directory last through a power cut.
    void syncDirectory() const;
    // Puts a file another writer put in place (the preferences, which QSettings writes) on the disk: 0 when the
    // disk took it, else the error number. The failing disk of the tests fails it as a Sync step of `path`.
    static int syncWrittenFile(const QString& path);

    // Working space for reading a file piece by piece (see KeptFile).
    std::vector<char>& readBuffer() { return m_readBuffer; }

    // ---- what stands under a name ----
    static std::filesystem::path nativePath(const QString& path);
    // Whether anything stands under the name, a dangling link included.
    static bool entryExists(const QString& path);
    enum class Entry { Missing, File, Stray };
    // What stands where a store file belongs: a regular file, nothing, or something that cannot hold one (a
    // directory, a dangling link, a pipe, a device).
    static Entry entryAt(const QString& path);
    struct FileTimes {
        qint64 size;
        std::filesystem::file_time_type modified;
        // The file's device and number (0 where the platform gives none): a file renamed into the name (every
        // atomic rewrite, or a copy put back) is another file, however alike its size and time.
        std::uint64_t device = 0;
        std::uint64_t number = 0;
    };
    static std::optional<FileTimes> fileTimes(const QString& path);
    // The same of a file opened from `path`: the file it is, whatever the name names by now.
    static std::optional<FileTimes> fileTimes(std::FILE* opened, const QString& path);
    static bool isBlank(std::string_view bytes);
    static std::string utf8(const QString& text);

private:
    // Removes what QSaveFile leaves beside a file when the process dies between writing its temporary file
    // and renaming it: "<file name>.XXXXXX", once it is old enough that no write of anyone's still needs it.
    void removeStaleTemporaryFiles();

    QString m_directory;
    bool m_ready = false;
    Clock m_clock;
    quint64 m_damageEvents = 0;
    WriteBytes m_writeBytes;
    std::vector<char> m_readBuffer;
};
