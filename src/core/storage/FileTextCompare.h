#pragma once
// Text made piece by piece, compared as it is made with a stretch of a file that should hold the same bytes:
// the sale screen's catalog answer, made into the rows the cache keeps, against the cached catalog's text in
// "cache_items.json". While they agree, the rows need not be held at all (the file holds them), which at 300k
// products is the largest thing the opening would hold beside the records.

#include "core/storage/KeptFile.h"

#include <QString>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

class FileTextCompare {
public:
    // Where a bucket's text lies in the file, and the file as it was when that was read.
    struct Span {
        QString path;
        KeptFile::Stamp stamp;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    explicit FileTextCompare(Span span);

    // Whether `piece` is what the stretch holds next. Once a piece differs (or the file cannot be read), this
    // and every later call say no.
    bool next(std::string_view piece);
    // Whether the pieces so far were the whole stretch, and the file is still the one the span was taken of.
    bool whole();

    bool same() const { return m_same; }
    // How many bytes were found the same so far.
    std::size_t compared() const { return m_compared; }
    const Span& span() const { return m_span; }

private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    Span m_span;
    // Read by whichever thread joins the rows, one at a time: a plain file, not an object of the thread
    // that opened it.
    std::unique_ptr<std::FILE, Close> m_file;
    std::size_t m_compared = 0;
    bool m_same = true;
    std::vector<char> m_buffer;
};
