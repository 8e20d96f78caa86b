/*
 * Decouples the arrival of JSON text from its decoding through a queue guarded by one mutex.
 * write() appends copies and wakes the thread in run(), which feeds them in order to m_reader with
 * the mutex released. Once finish() was called and the queue is empty, run() completes the
 * document. Either that outcome or a failure is stored before m_ended is set, so result() belongs
 * after ended() is true.
 */
#include "core/json/BackgroundListReader.h"

#include <algorithm>
#include <utility>

namespace json {

// A limit of 0 becomes 1, since with 0 the test `m_queuedBytes < m_maxQueued` could never hold and
// no room would ever be reported.
BackgroundListReader::BackgroundListReader(std::string key, ListReader::Begin begin, ListReader::Element each,
                                           std::size_t budget, ListReader::Storage storage, std::size_t maxQueued)
    : m_reader(std::move(key), std::move(begin), std::move(each), budget)
    , m_maxQueued(std::max<std::size_t>(maxQueued, 1))
{
    if (storage)
        m_reader.buildElementsIn(std::move(storage));
    // From here on m_reader belongs to the reading thread and is used without the lock, so its
    // storage must be set before.
    m_thread = std::thread([this] { run(); });
}

BackgroundListReader::~BackgroundListReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BackgroundListReader::write(std::string_view piece)
{
    std::string copy;
    {
        std::lock_guard lock(m_mutex);
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (!m_spare.empty()) {
            copy = std::move(m_spare.back());
            m_spare.pop_back();
            // Subtracted before the assign below, which may enlarge the capacity that was counted.
            m_spareBytes -= copy.capacity();
        }
    }
    copy.assign(piece.data(), piece.size());
    {
        std::lock_guard lock(m_mutex);
        m_queuedBytes += copy.size();
        m_pieces.push_back(std::move(copy));
    }
    m_wake.notify_one();
}

bool BackgroundListReader::hasRoom() const
{
    std::lock_guard lock(m_mutex);
    // Tested before a piece is added, so the last one may overshoot: with a limit of 100 and 99
    // queued, a piece of 50 makes 149.
    return m_ended || m_queuedBytes < m_maxQueued;
}

void BackgroundListReader::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
}

bool BackgroundListReader::ended() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

Value BackgroundListReader::result()
{
    std::lock_guard lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
    // Moves the document out, so it can be taken once.
    return std::move(*m_document);
}

bool BackgroundListReader::failedOnAPiece() const
{
    std::lock_guard lock(m_mutex);
    return m_failedOnAPiece;
}

bool BackgroundListReader::readyLocked() const
{
    return m_ended || (!m_finishing && m_queuedBytes < m_maxQueued);
}

void BackgroundListReader::callWhenReady(std::function<void()> ready)
{
    {
        std::lock_guard lock(m_mutex);
        if (!readyLocked()) {
            m_ready = std::move(ready);
            return;
        }
        m_ready = nullptr;
    }
    ready();
}

void BackgroundListReader::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_ended) {
        m_wake.wait(lock, [this] { return m_stopping || m_finishing || !m_pieces.empty(); });
        if (m_stopping)
            return;
        std::exception_ptr failure;
        // Queued pieces go before the finishing, even when finish() was called long ago.
        if (!m_pieces.empty()) {
            std::string piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            lock.unlock();
            try {
                m_reader.write(piece);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            // Only now, so the piece being read still counts against the limit.
            m_queuedBytes -= piece.size();
            // Read pieces keep their memory for the next ones, as much as may wait at once: a piece is up to
            // the network's buffer (a megabyte), and fresh memory for each would cost the receiving thread
            // the first touch of every page.
            if (m_spareBytes + piece.capacity() <= m_maxQueued) {
                m_spareBytes += piece.capacity();
                piece.clear();
                m_spare.push_back(std::move(piece));
            }
            if (failure) {
                m_failure = failure;
                m_failedOnAPiece = true;
                m_ended = true;
                m_pieces.clear();
                m_queuedBytes = 0;
            }
        } else {
            lock.unlock();
            std::optional<Value> document;
            try {
                document.emplace(m_reader.finish());
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            m_document = std::move(document);
            m_failure = failure;
            m_ended = true;
        }
        // Taken out and called unlocked: the callback may call write() or register itself again,
        // and both lock m_mutex.
        if (m_ready && readyLocked()) {
            std::function<void()> ready = std::exchange(m_ready, nullptr);
            lock.unlock();
            ready();
            lock.lock();
        }
    }
}

} // namespace json
