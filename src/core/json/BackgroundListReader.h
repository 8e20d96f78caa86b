#pragma once
// A ListReader on a thread of its own: the thread that receives the text (the event loop's, as an answer
// arrives) only hands each piece over, as a copy, and a list of 100k elements never holds the window still
// while it is decoded. At most `maxQueued` bytes wait to be read: the receiver asks hasRoom() before it takes
// in more and is called back once there is room again, so a peer faster than the decoding cannot pile its
// text up in memory (the bytes it sends meanwhile wait in the network's own bounded buffers).
//
// The list's functions (begin, each, storage) run on the reading thread, one call at a time; what they fill
// is the receiver's to read once ended() is true (the end is reached under a lock the receiver takes too).
// Destroying the reader stops the reading after the piece it is on and waits for the thread, so none of the
// functions, nor the callback, is called after that.

#include "core/json/ListReader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace json {

class BackgroundListReader {
public:
    static constexpr std::size_t kDefaultMaxQueued = std::size_t(8) << 20;

    // As ListReader's; `storage` may be empty (the reader's own memory, reused).
    BackgroundListReader(std::string key, ListReader::Begin begin, ListReader::Element each, std::size_t budget,
                         ListReader::Storage storage = {}, std::size_t maxQueued = kDefaultMaxQueued);
    ~BackgroundListReader();
    BackgroundListReader(const BackgroundListReader&) = delete;
    BackgroundListReader& operator=(const BackgroundListReader&) = delete;

    // Queues a copy of the next piece. Throws what ended the reading early, should it have (ParseError,
    // SizeError, or what a list function threw): the rest of the text need not come.
    void write(std::string_view piece);
    // Whether fewer than `maxQueued` bytes wait (a reading that ended has room for anything: write() throws).
    bool hasRoom() const;
    // The whole text was written: the reading finishes the document.
    void finish();
    // Whether the reading is over: the document finished, or a failure ended it.
    bool ended() const;
    // After ended(): the document (see ListReader::finish), or what ended the reading, thrown.
    Value result();
    // Whether the failure came from the text's pieces, not from its end (a text that stopped early).
    bool failedOnAPiece() const;

    // Calls `ready` once: when there is room again, or, after finish(), once the reading ended. On the reading
    // thread, or on the calling thread at once when that already holds. A later call replaces an earlier one
    // not yet made.
    void callWhenReady(std::function<void()> ready);

private:
    void run();
    bool readyLocked() const;

    ListReader m_reader;
    const std::size_t m_maxQueued;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_pieces;
    std::vector<std::string> m_spare; // read pieces, their memory kept for the next ones
    std::size_t m_spareBytes = 0;
    std::size_t m_queuedBytes = 0;
    bool m_finishing = false;
    bool m_stopping = false;
    bool m_ended = false;
    bool m_failedOnAPiece = false;
    std::optional<Value> m_document;
    std::exception_ptr m_failure;
    std::function<void()> m_ready;

    std::thread m_thread; // last: started once everything above is in place
};

} // namespace json
