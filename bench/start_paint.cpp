// Reports how long the client takes from its start to its painted sign-in page, beside the same for a minimal
// Qt window (bench/minimal_window) on the same display, measured from outside: the time runs from just before
// the program is started until its window shows the picture it settles on, read off the X server. The
// window's pixels (a few dozen rows across it) are read every millisecond or so; the page is painted at the
// first reading from which on every reading is one of those of the last second (a text cursor blinks, so the
// settled page may take two looks). Each run is a new process:
//   client cold   fresh configuration, data and cache folders (a first start: no preferences, no session),
//                 and the program's files dropped from the page cache where the system lets them go
//                 (files other processes hold mapped stay)
//   client warm   started again at once with the folders the cold start left
//   minimal       the minimal window, at the size of the client's window
// The client is pointed at a server address that refuses at once (nothing listens on it), or at --server.
// Figures are min / median of the runs, in ms. Needs an X display (Xvfb is fine):
//
//   DISPLAY=:99 build-rel/bench/start_paint [runs]                 (default 5)
//   DISPLAY=:99 taskset -c 0,1 build-rel/bench/start_paint [runs]  (on two cores)
//   options: --client <merka-pos> --minimal <minimal_window> --server <url>; START_PAINT_VERBOSE=1 writes when
//   each window's look changed to standard error
#include "BenchBaselines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The display's windows, read through XCB.
class Display {
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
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

struct Outcome {
    double paintedMs = -1;
    double cpuMs = -1; // the processor time the program's main thread had used by then
    std::pair<int, int> size{0, 0};
    QStringList mappedFiles; // what the process had mapped, read once it settled
};

// The files a process maps (its program, libraries, fonts), from /proc.
QStringList mappedFilesOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QSet<QString> files;
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const int slash = line.indexOf('/');
            if (slash > 0)
                files.insert(QString::fromUtf8(line.mid(slash)));
        }
    }
    return QStringList(files.begin(), files.end());
}

// The processor time the process's main thread has used, in ms; -1 once it is gone.
double mainThreadCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

// Asks the system to drop the files' pages from its cache (clean pages no process has mapped go).
void dropFromPageCache(const QStringList& files)
{
    for (const QString& path : files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

Outcome measureStart(Display& display, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment)
{
    Outcome outcome;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        return outcome;
    }
    const qint64 pid = process.processId();
    std::optional<xcb_window_t> window;
    std::vector<std::pair<qint64, quint64>> looks; // ns since the start, hash
    std::vector<double> cpu;                         // the main thread's processor time at each look
    qint64 shownAt = -1;
    constexpr qint64 kSettleNs = 2500LL * 1000 * 1000;
    constexpr qint64 kGiveUpNs = 20000LL * 1000 * 1000;
    while (clock.nsecsElapsed() < kGiveUpNs && process.state() == QProcess::Running) {
        if (!window) {
            window = display.windowOf(pid);
            if (window) {
                outcome.size = display.sizeOf(*window);
                shownAt = clock.nsecsElapsed();
            }
        }
        if (window) {
            const std::optional<quint64> look = display.look(*window, outcome.size.first, outcome.size.second, 48);
            const qint64 at = clock.nsecsElapsed();
            if (look) {
                looks.emplace_back(at, *look);
                cpu.push_back(mainThreadCpuMs(pid));
            }
            if (at - shownAt > kSettleNs)
                break;
        }
        QThread::usleep(500);
    }
    outcome.mappedFiles = mappedFilesOf(pid);
    process.kill();
    process.waitForFinished(5000);
    if (looks.empty())
        return outcome;
    // The looks of the last second are the settled page's; it was painted at the first look from which on
    // every look is one of them.
    const qint64 end = looks.back().first;
    QSet<quint64> settled;
    for (const auto& [at, hash] : looks) {
        if (at >= end - 1000LL * 1000 * 1000)
            settled.insert(hash);
    }
    std::size_t first = looks.size();
    while (first > 0 && settled.contains(looks[first - 1].second))
        --first;
    outcome.paintedMs = double(looks[first].first) / 1e6;
    outcome.cpuMs = cpu[first];
    if (qEnvironmentVariableIsSet("START_PAINT_VERBOSE")) {
        std::fprintf(stderr, "%s: window at %.1f ms; its look changed at", qPrintable(QFileInfo(program).fileName()),
                     double(shownAt) / 1e6);
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (i == 0 || looks[i].second != looks[i - 1].second)
                std::fprintf(stderr, " %.1f%s", double(looks[i].first) / 1e6, settled.contains(looks[i].second) ? "*" : "");
        }
        std::fprintf(stderr, " (* a settled look)\n");
    }
    return outcome;
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

QString besideThisProgram(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString client = besideThisProgram(QStringLiteral("../src/merka-pos"));
    QString minimal = besideThisProgram(QStringLiteral("minimal_window"));
    QString server = QStringLiteral("http://127.0.0.1:9");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--client" && i + 1 < args.size())
            client = args[++i];
        else if (args[i] == u"--minimal" && i + 1 < args.size())
            minimal = args[++i];
        else if (args[i] == u"--server" && i + 1 < args.size())
            server = args[++i];
        else if (args[i].toInt() > 0)
            runs = args[i].toInt();
    }
    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "start_paint: no X display (set DISPLAY, e.g. to an Xvfb)\n");
        return 1;
    }
    if (!QFileInfo(client).isExecutable() || !QFileInfo(minimal).isExecutable()) {
        std::fprintf(stderr, "start_paint: %s or %s is missing\n", qPrintable(client), qPrintable(minimal));
        return 1;
    }

    std::vector<double> cold, warm, baseline;
    std::vector<double> coldCpu, warmCpu, baselineCpu;
    QStringList clientFiles;
    QStringList minimalFiles;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("MERKA_SERVER_URL"), server);
        environment.remove(QStringLiteral("MERKA_STALL_METER"));

        dropFromPageCache(clientFiles);
        const Outcome first = measureStart(display, client, {}, environment);
        clientFiles = first.mappedFiles;
        const Outcome again = measureStart(display, client, {}, environment);
        dropFromPageCache(minimalFiles);
        const QString size = QStringLiteral("%1x%2").arg(first.size.first).arg(first.size.second);
        const Outcome plain = measureStart(display, minimal, {size}, environment);
        minimalFiles = plain.mappedFiles;
        std::printf("run %d: client cold %.1f ms, warm %.1f ms, minimal window %.1f ms (%s); main thread's CPU until "
                    "then %.0f, %.0f, %.0f ms\n",
                    run + 1, first.paintedMs, again.paintedMs, plain.paintedMs, qPrintable(size), first.cpuMs,
                    again.cpuMs, plain.cpuMs);
        std::fflush(stdout);
        cold.push_back(first.paintedMs);
        warm.push_back(again.paintedMs);
        baseline.push_back(plain.paintedMs);
        coldCpu.push_back(first.cpuMs);
        warmCpu.push_back(again.cpuMs);
        baselineCpu.push_back(plain.cpuMs);
    }
    // The first round's cold start found the page cache as the machine left it; later rounds dropped it.
    const auto figures = [](const char* title, const std::vector<double>& coldOnes, const std::vector<double>& warmOnes,
                            const std::vector<double>& plainOnes) {
        std::printf("%s (min / median)\n", title);
        std::printf("  client cold      %8.1f / %8.1f\n", minOf(coldOnes), benchbase::medianOf(coldOnes));
        std::printf("  client warm      %8.1f / %8.1f\n", minOf(warmOnes), benchbase::medianOf(warmOnes));
        std::printf("  minimal window   %8.1f / %8.1f\n", minOf(plainOnes), benchbase::medianOf(plainOnes));
        std::printf("  client over the minimal window: cold %+.1f / %+.1f, warm %+.1f / %+.1f\n",
                    minOf(coldOnes) - minOf(plainOnes), benchbase::medianOf(coldOnes) - benchbase::medianOf(plainOnes),
                    minOf(warmOnes) - minOf(plainOnes), benchbase::medianOf(warmOnes) - benchbase::medianOf(plainOnes));
    };
    std::printf("\n%d runs\n", runs);
    figures("start to painted page, ms", cold, warm, baseline);
    figures("the main thread's processor time until then, ms (the machine's load moves it less)", coldCpu, warmCpu,
            baselineCpu);
    return 0;
}
