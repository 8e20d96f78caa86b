#pragma once
// A program's window as a person sees it, read off the X server from outside the program: when its first
// frame shows, and when it stops changing. The window's pixels (a few dozen rows across it) are read every
// millisecond or so; the window has settled at the first reading from which on every reading is one of those
// of the last second (a text cursor blinks, so the settled window may take two looks).

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace benchlooks {

// The display's windows, read through XCB.
class Display {
public:
    Display()
    {
        // A busy X server now and then refuses a connection outright: asked again, it takes it.
        m_connection = xcb_connect(nullptr, nullptr);
        for (int attempt = 0; attempt < 50 && xcb_connection_has_error(m_connection); ++attempt) {
            xcb_disconnect(m_connection);
            QThread::msleep(10);
            m_connection = xcb_connect(nullptr, nullptr);
        }
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_NONE; }

    // The viewable top-level window of the process, if it has one yet.
    std::optional<xcb_window_t> windowOf(qint64 pid)
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<xcb_window_t> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_property_cookie_t> cookies;
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_property(m_connection, 0, children[i], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        for (int i = 0; i < count; ++i) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(m_connection, cookies[std::size_t(i)], nullptr);
            if (!property)
                continue;
            if (!found && xcb_get_property_value_length(property) == 4
                && *static_cast<const quint32*>(xcb_get_property_value(property)) == quint32(pid)) {
                xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                    found = children[i];
                std::free(attributes);
            }
            std::free(property);
        }
        std::free(tree);
        return found;
    }

    std::pair<int, int> sizeOf(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        std::pair<int, int> size{0, 0};
        if (geometry)
            size = {geometry->width, geometry->height};
        std::free(geometry);
        return size;
    }

    // A hash of `rows` rows spread over the window; none when the window has gone.
    std::optional<quint64> look(xcb_window_t window, int width, int height, int rows)
    {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (int r = 0; r < rows; ++r) {
            const int y = int((r + 0.5) * height / rows);
            cookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, std::int16_t(y),
                                            std::uint16_t(width), 1, ~0u));
        }
        quint64 hash = 1469598103934665603ULL;
        bool whole = true;
        for (xcb_get_image_cookie_t cookie : cookies) {
            xcb_get_image_reply_t* image = xcb_get_image_reply(m_connection, cookie, nullptr);
            if (!image) {
                whole = false;
                continue;
            }
            const std::string_view data(reinterpret_cast<const char*>(xcb_get_image_data(image)),
                                        std::size_t(xcb_get_image_data_length(image)));
            hash = (hash ^ std::hash<std::string_view>{}(data)) * 1099511628211ULL;
            std::free(image);
        }
        if (!whole)
            return std::nullopt;
        return hash;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
};

// What a started process's window looked like, reading by reading.
struct Looks {
    qint64 shownAtNs = -1;                          // since the clock's start: the window became viewable
    std::vector<std::pair<qint64, quint64>> looks; // ns since the clock's start, hash
    std::vector<double> cpuMs;                      // what `cpu` said at each look (when given)
    std::pair<int, int> size{0, 0};

    // The first reading of the settled window (see the top); looks.size() when there was none.
    std::size_t settledFrom() const
    {
        if (looks.empty())
            return 0;
        const qint64 end = looks.back().first;
        QSet<quint64> settled;
        for (const auto& [at, hash] : looks) {
            if (at >= end - 1000LL * 1000 * 1000)
                settled.insert(hash);
        }
        std::size_t first = looks.size();
        while (first > 0 && settled.contains(looks[first - 1].second))
            --first;
        return first;
    }
    // Since the clock's start, in ms: the first frame, and the window settled; -1 when it never showed.
    double firstMs() const { return looks.empty() ? -1 : double(looks.front().first) / 1e6; }
    double settledMs() const { return looks.empty() ? -1 : double(looks[settledFrom()].first) / 1e6; }

    // Each change of the window's look, in ms, a settled look marked "*" (for a reader of the figures).
    void print(const char* what) const
    {
        const QSet<quint64> settled = [this] {
            QSet<quint64> hashes;
            for (std::size_t i = settledFrom(); i < looks.size(); ++i)
                hashes.insert(looks[i].second);
            return hashes;
        }();
        std::fprintf(stderr, "%s: window at %.1f ms; its look changed at", what, double(shownAtNs) / 1e6);
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (i == 0 || looks[i].second != looks[i - 1].second)
                std::fprintf(stderr, " %.1f%s", double(looks[i].first) / 1e6, settled.contains(looks[i].second) ? "*" : "");
        }
        std::fprintf(stderr, " (* a settled look)\n");
    }
};

// A process to be started and its window watched: in `environment`, its errors passed through, its output
// dropped (a client writes much, and a full pipe would hold it still).
inline void prepareWatched(QProcess& process, const QProcessEnvironment& environment)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
}

// Reads the window of the started `process` until it has shown for `watchNs`, the process ends, or `giveUpNs`
// pass since `clock` started (started just before the process). `cpu`, when given, is read at each look.
inline Looks watchWindow(Display& display, const QProcess& process, const QElapsedTimer& clock, qint64 watchNs,
                         qint64 giveUpNs, const std::function<double()>& cpu = {})
{
    Looks seen;
    const qint64 pid = process.processId();
    std::optional<xcb_window_t> window;
    while (clock.nsecsElapsed() < giveUpNs && process.state() == QProcess::Running) {
        if (!window) {
            window = display.windowOf(pid);
            if (window) {
                seen.size = display.sizeOf(*window);
                seen.shownAtNs = clock.nsecsElapsed();
            }
        }
        if (window) {
            const std::optional<quint64> look = display.look(*window, seen.size.first, seen.size.second, 48);
            const qint64 at = clock.nsecsElapsed();
            if (look) {
                seen.looks.emplace_back(at, *look);
                if (cpu)
                    seen.cpuMs.push_back(cpu());
            }
            if (at - seen.shownAtNs > watchNs)
                break;
        }
        QThread::usleep(500);
    }
    return seen;
}

} // namespace benchlooks
