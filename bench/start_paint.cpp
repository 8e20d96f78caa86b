// Reports how long the client takes from its start to its painted sign-in page, beside the same for a minimal
// Qt window (bench/minimal_window) on the same display, measured from outside: the time runs from just before
// the program is started until its window shows the picture it settles on, read off the X server (see
// BenchWindowLooks.h). Each run is a new process:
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
#include "BenchWindowLooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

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

Outcome measureStart(benchlooks::Display& display, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment)
{
    Outcome outcome;
    QProcess process;
    benchlooks::prepareWatched(process, environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        return outcome;
    }
    const qint64 pid = process.processId();
    constexpr qint64 kSettleNs = 2500LL * 1000 * 1000;
    constexpr qint64 kGiveUpNs = 20000LL * 1000 * 1000;
    const benchlooks::Looks seen =
        benchlooks::watchWindow(display, process, clock, kSettleNs, kGiveUpNs, [pid] { return mainThreadCpuMs(pid); });
    outcome.size = seen.size;
    outcome.mappedFiles = mappedFilesOf(pid);
    process.kill();
    process.waitForFinished(5000);
    if (seen.looks.empty())
        return outcome;
    const std::size_t first = seen.settledFrom();
    outcome.paintedMs = seen.settledMs();
    outcome.cpuMs = seen.cpuMs[first];
    if (qEnvironmentVariableIsSet("START_PAINT_VERBOSE"))
        seen.print(qPrintable(QFileInfo(program).fileName()));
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
    benchlooks::Display display;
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
