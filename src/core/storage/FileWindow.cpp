/*
 * Serves ranges of one stretch of a file from memory, reading through a handle that is opened and
 * checked against the stamp at the first read. bytes() and aside() fill separate buffers but share
 * that handle and its tracked position, which is why calls must not overlap.
 */
#include "core/storage/FileWindow.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

// How much of the file a read through the window takes in at once.
constexpr std::size_t kWindowBytes = std::size_t(1) << 20;

} // namespace

FileWindow::FileWindow(QString path, KeptFile::Stamp file, std::size_t begin, std::size_t end)
    : m_path(std::move(path))
    , m_file(std::move(file))
    , m_begin(begin)
    , m_end(end)
{
}

bool FileWindow::read(std::size_t at, std::size_t length, char* into)
{
    if (!m_opened) {
        // Set before the attempt, so a failed open is final, and so is close(): later reads fail
        // instead of trying the path again.
        m_opened = true;
        m_handle.reset(std::fopen(QFile::encodeName(m_path).constData(), "rbe")); // not inherited by a program the client starts
        if (m_handle && !KeptFile::isStampedFile(m_handle.get(), m_path, m_file))
            m_handle.reset();
    }
    if (!m_handle)
        return false;
    if (m_handleAt != at && ::fseeko(m_handle.get(), off_t(at), SEEK_SET) != 0)
        return false;
    m_handleAt = at;
    const std::size_t got = std::fread(into, 1, length, m_handle.get());
    m_handleAt += got;
    return got == length;
}

std::optional<std::string_view> FileWindow::bytes(std::size_t at, std::size_t length)
{
    // The length is compared with what is left of the stretch, as `at + length` could wrap round.
    if (at < m_begin || at > m_end || length > m_end - at)
        return std::nullopt;
    // A window of 1,048,576 bytes at 0 cannot serve 200 bytes at 1,048,500, so the next one starts
    // at 1,048,500.
    if (at < m_windowAt || at + length > m_windowAt + m_windowSize) {
        // The window moves on to `at`.
        const std::size_t take = std::min(std::max(length, kWindowBytes), m_end - at);
        m_window.resize(take);
        // Empty until the read succeeds: a failed one has already overwritten the old bytes.
        m_windowSize = 0;
        if (!read(at, take, m_window.data()))
            return std::nullopt;
        m_windowAt = at;
        m_windowSize = take;
    }
    return std::string_view(m_window.data() + (at - m_windowAt), length);
}

std::optional<std::string_view> FileWindow::aside(std::size_t at, std::size_t length)
{
    if (at < m_begin || at > m_end || length > m_end - at)
        return std::nullopt;
    m_aside.resize(length);
    if (!read(at, length, m_aside.data()))
        return std::nullopt;
    return std::string_view(m_aside);
}

void FileWindow::close()
{
    m_handle.reset();
    std::vector<char>().swap(m_window);
    m_windowSize = 0;
    std::string().swap(m_aside);
}
