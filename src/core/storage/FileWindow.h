#pragma once
// A stretch of a file read through a window of it: a pass over a large bucket's rows in "cache_items.json" (a
// catalog of 300k products is 127 MB) that never holds the stretch whole. Reads aside (a key here and there)
// leave the window where it is. A plain file, not an object of the thread that opened it: any thread may use
// it, one at a time.
//
// The offsets belong to the file they were taken of, and the file is opened by its path only at the first
// read, which may come seconds later (a comparison opens it as the server's answer begins): by then a journal
// folded meanwhile, a sync run's write or an older copy put back may have renamed another file into the path,
// whose bytes at those offsets are no rows. A window reads nothing of another file than the one its stamp
// describes; once open, it reads that file, whatever is renamed into the path later.

#include "core/storage/KeptFile.h"

#include <QString>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileWindow {
public:
    // The stretch [begin, end) of the file at `path` that `file` describes; the file is opened at the first
    // read, and a file that the path names by then but is not that one gives no bytes.
    FileWindow(QString path, KeptFile::Stamp file, std::size_t begin, std::size_t end);

    // The file's bytes [at, at + length), valid until the next call; none when they lie outside the stretch or
    // cannot be read (no such file, one that ends before, or not the stamped one).
    std::optional<std::string_view> bytes(std::size_t at, std::size_t length);
    // The same, read on their own: the window stays where it is.
    std::optional<std::string_view> aside(std::size_t at, std::size_t length);
    // Lets go of the file and the window.
    void close();

private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Reads [at, at + length) into `into`; false when it cannot.
    bool read(std::size_t at, std::size_t length, char* into);

    QString m_path;
    KeptFile::Stamp m_file;
    std::size_t m_begin;
    std::size_t m_end;
    std::unique_ptr<std::FILE, Close> m_handle;
    bool m_opened = false;
    std::size_t m_handleAt = 0; // where the next read of the handle starts
    std::vector<char> m_window;
    std::size_t m_windowAt = 0;
    std::size_t m_windowSize = 0;
    std::string m_aside;
};
