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
//   - a last line without its line break is one whose append may never have returned (the process died while
//     it was written). When it still reads whole (the line as it stands, or less its last byte, which one
//     flipped bit turns from the line break into another character), nobody can tell that it was not kept:
//     it is kept, and its line break put back. Otherwise it is cut off, so the next line starts on a line of
//     its own, and the bytes cut are kept aside as a damaged file (see StoreDirectory), never dropped unseen;
//   - a journal whose lines no longer build on its file is set aside whole (setAside()), as a damaged file
//     is, and a fresh one starts (which lines those are is the file's business: the cache journal's damaged
//     or stale lines; the sales outbox keeps the bytes of a damaged line aside instead, as it keeps a torn
//     one, and reads the rest); so is a directory or a dangling link that stands in its place, so that the
//     changes go on;
//   - where lines record one thing each (a sale, by its id: see Repeats), the same line twice is read once;
//   - the journal's size and time, as this store last left them, tell whether another instance appended
//     since (the next step then reads the journal again).

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    const QString& name() const { return m_name; }

    // The journal's lines as they stand on disk.
    struct Contents {
        bool exists = false;
        QByteArray bytes;
        // Every line that ended in its line break, blank ones too, without the break (views into `bytes`).
        std::vector<std::string_view> lines;
        qsizetype whole = 0; // where the last whole line ends
        bool torn() const { return whole < bytes.size(); }
    };
    // Reads the journal (a missing one is empty; whatever is no file in its place is set aside first). Throws
    // StorageException when it cannot be read.
    Contents read();
    // Deals with a last line without its line break (see above): kept, and its break put back, when
    // `readsWhole` says the line (or the line less its last byte) is one of this journal's whole lines; cut off
    // and kept aside otherwise, unless `saysNothing` tells that the bytes cut are of a line that records no
    // change. Throws StorageException when the journal cannot be mended.
    void settleTornLine(Contents& contents, const std::function<bool(std::string_view line)>& readsWhole,
                        const std::function<bool(std::string_view tail)>& saysNothing = {});
    // Sets the whole journal aside as damaged (see above); a fresh one starts. Gives the kept file's path.
    QString setAside();

    // Lines keyed by the one thing each records (a sale, by its id): a key's first line counts; the same line
    // again is that record written twice (by damage, or a copy of the journal put back), read once; another
    // line of the key cannot be told apart from the first, and its reader sets it aside.
    class Repeats {
    public:
        enum class Seen { First, Same, Other };
        // `line` must outlive this (a view into the journal's Contents).
        Seen see(const std::string& key, std::string_view line);

    private:
        std::unordered_map<std::string, std::string_view> m_first;
    };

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
    // Moves whatever that is no file stands under the journal's name aside (see StoreDirectory::entryAt).
    void setStrayAside();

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
