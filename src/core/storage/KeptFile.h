#pragma once
// One file of the offline store and what the store keeps in memory of it. The decoded content of each file is
// kept with the size, modification time and file number the file had when it was read or written. A step
// trusts the kept copy while they are unchanged, so a large file is neither read nor decoded again; another
// instance, a hand edit or a copy put back in its place changes them and the file is read anew. A time that is too recent to tell two writes apart (file
// systems keep coarse clocks) is not trusted on its own: the file is hashed and compared with what was kept.
// The store's own writes give the file a time a few seconds in the past (see StoreDirectory), so the file just
// written is trusted without being read back. A failed write drops the kept copy, so the next step reads the
// disk again.
//
// What the copy is (a value, buckets) belongs to the file's own room; this holds whether it matches the disk.

#include "core/storage/FileBytes.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class FilePieces;
class StoreDirectory;

class KeptFile {
public:
    // What the file was when the kept state was taken from it or written to it.
    struct Stamp {
        qint64 size = -1;
        std::filesystem::file_time_type modified{};
        std::size_t hash = 0; // of the file's bytes
        bool settled = false; // `modified` lies far enough in the past that a later write changes it
        // The file's device and number: a copy put back in its place, with its size and time, is not it.
        std::uint64_t device = 0;
        std::uint64_t number = 0;

        // Whether both describe one file as it was (whether its time has settled since aside).
        bool sameFile(const Stamp& other) const
        {
            return size == other.size && modified == other.modified && hash == other.hash && device == other.device
                && number == other.number;
        }
    };

    KeptFile(StoreDirectory& directory, QString fileName);

    StoreDirectory& directory() const { return m_directory; }
    const QString& name() const { return m_name; }
    QString path() const;

    // The file's bytes when the kept copy no longer matches it ("" for a missing file), none while it does.
    // Something that is no file in the file's place (a directory, a dangling link) is set aside and read as
    // a missing file. Throws StorageException when the file cannot be read.
    std::optional<FileBytes> refreshBytes();
    // Keeps what the file now is, after this store wrote `pieces` into it with the time `written`.
    void stampWritten(const FilePieces& pieces, std::optional<std::filesystem::file_time_type> written);
    // Sets the file aside as damaged (see StoreDirectory::setAside); nothing of it is kept. Gives the new path.
    QString setAside();
    // Whether the file on disk is still the one the stamp was taken of: the same file (not one renamed into
    // its place), with the same size and time.
    bool unchangedOnDisk() const;
    // The same for the file at `path` and a stamp taken of it earlier (a read beside the event loop that
    // must not trust bytes of another file than the one its offsets point into).
    static bool unchangedOnDisk(const QString& path, const Stamp& stamp);
    // Whether `opened`, a file just opened from `path`, is the file the stamp was taken of, as it was then:
    // not one renamed into its place since. Its reads can then trust offsets taken of the stamped file.
    static bool isStampedFile(std::FILE* opened, const QString& path, const Stamp& stamp);

    // Whether the kept state matches the file described by `stamp`.
    bool cached = false;
    Stamp stamp;

    // Tells a file that changed from the one kept; fed in pieces of any size, it gives what it gives for the
    // whole.
    static std::size_t hashOf(std::string_view bytes);

private:
    StoreDirectory& m_directory;
    QString m_name;
};
