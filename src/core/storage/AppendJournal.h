#pragma once
// A journal beside a large store file: changes are appended to it as lines of compact JSON, one line per
// change, each ending in "\n" and synced to the disk before the append returns, so a change costs what it
// touches, not the file's size. The journal is folded into its file later (one atomic rewrite of the file,
// then the journal is emptied): by the next change that rewrites the file anyway, a few seconds after the
// changes pause, or at once when the journal grew large. Both journals of the store are of this kind:
// "outbox_sync.journal" beside the sales outbox and "cache_items.journal" beside the cache file; what a line
// says, and which lines repeat what the file already holds, is their file's business.
//
// Where lines cannot be synced one by one (outside Unix) nothing is journaled: every change rewrites its file.
//
// The rules every reader of a journal follows:
//   - a last line without its line break is one whose append never returned (the process died while it
//     was written): nobody was told it was kept. It is cut off, so the next line starts on a line of its own;
//   - the journal's size and time, as this store last left them, tell whether another instance appended
//     since (the next step then reads the journal again).

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTimer;
class StoreDirectory;

class AppendJournal {
public:
    // Whether this platform journals at all (see above).
#ifdef Q_OS_UNIX
    static constexpr bool kSyncsLines = true;
#else
    static constexpr bool kSyncsLines = false;
#endif

    // `fold` is run by the timer scheduleFold() arms; it must not throw.
    AppendJournal(StoreDirectory& directory, QString fileName, qint64 from, std::function<void()> fold);
    ~AppendJournal();
    AppendJournal(const AppendJournal&) = delete;
    AppendJournal& operator=(const AppendJournal&) = delete;

    QString path() const;

    // The journal's lines as they stand on disk.
    struct Contents {
        bool exists = false;
        QByteArray bytes;
        // Every line that ended in its line break, blank ones too, without the break (views into `bytes`).
        std::vector<std::string_view> lines;
        qsizetype whole = 0; // where the last whole line ends
        bool torn() const { return whole < bytes.size(); }
    };
    // Reads the journal (a missing one is empty). Throws StorageException when it cannot be read.
    Contents read() const;
    // Cuts a torn last line off the journal (see above). Throws StorageException when it cannot.
    void cutTornLine(const Contents& contents);

    // Appends `bytes` (whole lines) and syncs them to the disk before it returns; `fromStart` empties the
    // journal first. On failure the journal is as it was and the error is thrown.
    void append(const std::string& bytes, bool fromStart = false);
    // After the file was written with every line's change: the journal holds nothing the file lacks. Lines
    // that survive a kill here are ones the file already holds, which their readers drop.
    void empty();
    // Cuts the journal to nothing at once (its lines say nothing about the file on disk).
    void discard();
    void close();

    // Arms the timer that folds the journal once changes pause (restarted by each call); stopped by empty().
    void scheduleFold();
    QTimer* foldTimer() const { return m_timer.get(); }

    // Whether lines wait in the journal for a fold, as this store last read or wrote it.
    bool hasRows() const { return m_hasRows; }
    void setHasRows(bool rows) { m_hasRows = rows; }

    // The journal's size and time as this store last left it: `note()` takes them now, `forget()` makes the
    // next step read the journal again. changedOnDisk() tells whether someone else changed it since.
    void note();
    void forget();
    bool changedOnDisk() const;
    qint64 knownSize() const { return m_stamp.size; }
    bool knownEmpty() const { return m_stamp.known && m_stamp.size == 0; }

    // From what size of the file changes go to the journal, and how long after the last one it is folded.
    qint64 from() const { return m_from; }
    void setFrom(qint64 bytes) { m_from = bytes; }
    void setFoldDelay(int ms) { m_foldDelayMs = ms; }

private:
    struct Stamp {
        qint64 size = 0; // 0 for a missing journal
        std::filesystem::file_time_type modified{};
        bool known = false;
    };
    Stamp stampNow() const;

    StoreDirectory& m_directory;
    QString m_name;
    Stamp m_stamp;
    int m_fd = -1;
    bool m_hasRows = false;
    qint64 m_from;
    int m_foldDelayMs = 3000;
    std::function<void()> m_fold;
    std::unique_ptr<QTimer> m_timer;
};
