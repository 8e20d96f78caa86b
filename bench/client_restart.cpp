// A big shop's start and its offline sale screen, as the window's thread lives them: the longest the window
// goes without turning, at 100,000 and 300,000 products, five fresh starts each, on all cores and on two
// (taskset -c 0,1), the code measured and a baseline taken in turns so that both see the same load.
//
//   restart   the real client (merka-pos) restarted signed in with the catalog cached, the server out of
//             reach: its stall meter's longest stall from the start until some seconds after it, and its
//             resident memory then; beside the same start on the same files without the cache
//   online    the same with the demo server up: the start's sync run reads the whole catalog again
//   sale      the same offline start, then the sale screen opened from the home screen as a cashier opens it
//             (the screen built, its page change played, the cached catalog read into records and searched):
//             until usable (the catalog shown), the longest turn from the click until a second after, and the
//             resident peak meanwhile as a multiple of the cache file
//   settle    the same offline start on an X display (DISPLAY, Xvfb is fine), its window read off the X server
//             from outside (see BenchWindowLooks.h): when its first frame shows and when it stops changing,
//             counted from just before the program starts; beside the same start without the cache. Taken
//             only when DISPLAY is set
//
// One command, from a build directory (the merka-pos and client_restart of that build are measured;
// "--baseline" names another build directory, of the code before a change, and may be given more than once;
// client_restart may be the one of
// this code built there, as the sale screen is opened in it):
//     build-release/bench/client_restart [100000|300000] [--baseline DIR] [--seconds 8] [--online-seconds 12]
//                                        [--settle-seconds 5] [--workloads restart,online,sale,settle] [--runs 5]
// The settle figures alone, beside c34e58b's build, on all cores and on two:
//     DISPLAY=:99 build-rel/bench/client_restart 300000 --baseline /path/to/c34e58b/build-rel --workloads settle
// (SETTLE_VERBOSE=1 writes when each window's look changed to standard error.)
//
// The files are made once per size as a new user's first day makes them: the demo server, in a process of its
// own, with that many made-up products; a client, in another, signs the demo owner in, syncs the catalog and
// quits. Each start copies those files into a home of its own and starts the client on them, on the
// offscreen platform unless DISPLAY names a display. The demo server keeps to the cores the client is not
// held to. The machine's load is printed before each size and each core count: compare figures of one run.
#include "app/AppStartup.h"
#include "app/MerkaPosApp.h"
#include "BenchTurnMeter.h"
#ifdef MERKA_BENCH_XCB
#include "BenchWindowLooks.h"
#endif
#include "core/api/ApiClient.h"
#include "core/services/sync/SyncEngine.h"
#include "core/utils/BlockingWait.h"
#include "core/utils/EventLoopStallMeter.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "features/auth/screens/AuthGate.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/pos/PosProvider.h"
#include "features/pos/screens/PosScreen.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Turns the event loop until `done` holds or `ms` pass; whether it held.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void turnFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The environment of a client whose files are all under `home`: no session bus, so the token goes to the
// owner-only file, as on a shop's terminal without a keyring.
QProcessEnvironment homeEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("MERKA_SERVER_URL"));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

qint64 statusKb(const QString& pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QString loadText()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll().trimmed()) : QString();
}

// An address where nothing listens: the server out of reach.
QString closedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// ---- the demo server's process ----

int serve(int products)
{
    testserver::DemoTenant::Options tenantOptions;
    tenantOptions.extraProducts = products;
    testserver::DemoTenant demo(tenantOptions);
    testserver::MerkaTestServer server;
    demo.install(server);
    if (server.start() == 0)
        return 1;
    std::printf("listening %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// ---- a client's processes ----

// With the home's environment: the demo owner signs in at `address` and syncs, then the client quits.
int setUp(const QString& address)
{
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));
    AppStartup::Options options;
    options.serverAddress = address;
    auto startup = std::make_unique<AppStartup>(std::move(options));
    blockingWait(startup->run());
    QPushButton* chip = nullptr;
    if (!waitFor([&] { return (chip = startup->window()->findChild<QPushButton*>(QStringLiteral("demoChip"))); }, 60000))
        return 2;
    chip->click();
    const bool synced = waitFor([&] {
        return startup->api().storeId && startup->sync().lastSyncedAt() && !startup->sync().isSyncing()
            && startup->pendingBackground() == 0;
    }, 600000);
    if (!synced || startup->sync().lastRunFailed())
        return 3;
    startup.reset();
    return 0;
}

double ownStatusMb(const char* field) { return double(statusKb(QStringLiteral("self"), field)) / 1024.0; }

// The client started as merka-pos starts it (MERKA_SERVER_URL names the server), then, once its start has
// settled, the sale screen opened from the home screen's menu. Prints "sale <until usable ms> <longest turn
// ms> <peak MB> <resident before MB>".
int openSale()
{
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));
    const std::unique_ptr<QThread> fontWarmUp(QThread::create([] { QFontDatabase::families(); }));
    fontWarmUp->start();
    AppStartup::Options options;
    options.serverAddress = qEnvironmentVariable("MERKA_SERVER_URL");
    auto startup = std::make_unique<AppStartup>(std::move(options));
    blockingWait(startup->run());
    DashboardScreen* home = nullptr;
    const bool started = waitFor([&] {
        AppNavigator* navigator = startup->root() ? startup->root()->navigator() : nullptr;
        auto* gate = navigator ? qobject_cast<AuthGate*>(navigator->top()) : nullptr;
        home = gate ? qobject_cast<DashboardScreen*>(gate->content()) : nullptr;
        return home && !startup->sync().isSyncing() && startup->pendingBackground() == 0;
    }, 120000);
    if (!started) {
        std::fprintf(stderr, "client_restart: the home screen did not show\n");
        return 2;
    }
    turnFor(3000); // what the start left for later
    int checkout = 0;
    const std::vector<FeatureTile> tiles = home->features();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].label == u"Checkout")
            checkout = int(i) + 1;
    }
    if (checkout == 0) {
        std::fprintf(stderr, "client_restart: the menu has no Checkout\n");
        return 3;
    }
    ::malloc_trim(0);
    const double beforeMb = ownStatusMb("VmRSS:");
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the high-water mark starts again from here
    }
    const std::unique_ptr<EventLoopStallMeter> stalls = EventLoopStallMeter::fromEnvironment();
    if (stalls)
        std::fprintf(stderr, "opening begins at %lld (ms since the epoch)\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    TurnMeter turns;
    QElapsedTimer clock;
    clock.start();
    // What a click on the menu's entry does.
    QMetaObject::invokeMethod(home, [home, checkout] { home->onDockItemSelected(checkout); }, Qt::QueuedConnection);
    PosScreen* screen = nullptr;
    const bool usable = waitFor([&] {
        screen = startup->window()->findChild<PosScreen*>();
        const auto* grid = screen ? screen->findChild<SduiCatalogLayout*>() : nullptr;
        return screen && screen->pos() && screen->pos()->catalogStatus() != CatalogStatus::loading && grid
               && grid->model() && grid->model()->rowCount() > 0 && grid->isVisible();
    }, 120000);
    const double usableMs = double(clock.nsecsElapsed()) / 1e6;
    if (stalls)
        std::fprintf(stderr, "usable at %lld (ms since the epoch)\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    if (!usable || screen->pos()->catalogStatus() != CatalogStatus::loaded) {
        std::fprintf(stderr, "client_restart: the sale screen did not show the catalog\n");
        return 4;
    }
    turnFor(1000); // what the opening left for later
    const double turnMs = turns.finish();
    std::printf("sale %.1f %.1f %.1f %.1f\n", usableMs, turnMs, ownStatusMb("VmHWM:"), beforeMb);
    std::fflush(stdout);
    // Gone at once: the measure is taken.
    std::_Exit(0);
}

// ---- the runs ----

struct Run {
    double longestMs = -1; // the stall meter's (restarts) or the turn meter's (sale); -1 when the run failed
    double residentMb = 0;
    double usableMs = 0;
    double peakMb = 0;
    double firstFrameMs = 0; // settle: since the start
    double settledMs = 0;
};

struct Code {
    std::string name; // "this", "baseline", or with several baselines the folder each build lies in
    QString client; // merka-pos
    QString bench;  // client_restart
};

// Files of a signed-in client with `products` cached, and the demo server it signed in at.
struct Files {
    QTemporaryDir dir;
    QProcess server;
    QString address;
    qint64 cacheBytes = 0;
};

std::unique_ptr<Files> makeFiles(const char* self, int products)
{
    auto files = std::make_unique<Files>();
    files->server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    files->server.start(QString::fromLocal8Bit(self), {QStringLiteral("--serve"), QString::number(products)});
    while (files->server.waitForReadyRead(600000)) {
        const QString line = QString::fromUtf8(files->server.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("listening "))) {
            files->address = line.mid(10);
            break;
        }
    }
    if (files->address.isEmpty())
        return nullptr;
    const QString home = files->dir.path();
    QDir(home).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess setup;
    setup.setProcessEnvironment(homeEnvironment(home));
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    setup.start(QString::fromLocal8Bit(self), {QStringLiteral("--set-up"), files->address});
    setup.waitForFinished(-1);
    QDirIterator it(home, {QStringLiteral("cache_items.json")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files->cacheBytes = QFileInfo(it.next()).size();
    if (setup.exitCode() != 0 || files->cacheBytes == 0) {
        std::printf("%d products: the first sign-in and sync failed (%d)\n", products, setup.exitCode());
        return nullptr;
    }
    return files;
}

// The demo server keeps off the cores the client is held to (all of them: it shares them).
void placeServer(const Files& files, const QString& clientCores)
{
    const int all = QThread::idealThreadCount();
    QString others = QStringLiteral("0-%1").arg(all - 1);
    if (!clientCores.isEmpty() && all > 2)
        others = QStringLiteral("2-%1").arg(all - 1);
    QProcess::execute(QStringLiteral("taskset"), {QStringLiteral("-a"), QStringLiteral("-p"), QStringLiteral("-c"), others,
                                                  QString::number(files.server.processId())});
}

void startClient(QProcess& process, const QString& program, const QStringList& args, const QString& cores)
{
    if (cores.isEmpty())
        process.start(program, args);
    else
        process.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cores, program} + args);
}

// A copy of the files in a home of its own, the cache left out when `withCache` is false.
void copyFiles(const Files& files, const QString& home, bool withCache)
{
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), files.dir.path() + QStringLiteral("/."), home});
    if (!withCache) {
        QDirIterator it(home, {QStringLiteral("cache_items.*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
}

// One start of merka-pos on a copy of the files, at `server`: the longest stall its meter reported in
// `seconds` seconds, and its resident memory then.
Run restartOnce(const Code& code, const Files& files, const QString& server, const QString& cores, int seconds,
                bool withCache)
{
    QTemporaryDir home;
    copyFiles(files, home.path(), withCache);
    QProcessEnvironment env = homeEnvironment(home.path());
    env.insert(QStringLiteral("MERKA_STALL_METER"), QStringLiteral("20"));
    env.insert(QStringLiteral("MERKA_SERVER_URL"), server);
    QProcess process;
    process.setProcessEnvironment(env);
    startClient(process, code.client, {}, cores);
    Run run;
    if (!process.waitForStarted())
        return run;
    turnFor(seconds * 1000);
    const qint64 pid = process.processId();
    run.residentMb = double(statusKb(QString::number(pid), "VmRSS:")) / 1024.0;
    ::kill(pid_t(pid), SIGKILL);
    process.waitForFinished();
    run.longestMs = 0;
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        const int at = line.indexOf("stall meter: ");
        if (at >= 0 && line.contains(" ms stall"))
            run.longestMs = std::max(run.longestMs, line.mid(at + 13).split(' ').first().toDouble());
    }
    return run;
}

// One offline start of the code's client_restart on a copy of the files, the sale screen opened in it.
Run saleOnce(const Code& code, const Files& files, const QString& server, const QString& cores)
{
    QTemporaryDir home;
    copyFiles(files, home.path(), true);
    QProcessEnvironment env = homeEnvironment(home.path());
    env.insert(QStringLiteral("MERKA_SERVER_URL"), server);
    QProcess process;
    process.setProcessEnvironment(env);
    startClient(process, code.bench, {QStringLiteral("--open-sale")}, cores);
    Run run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // With MERKA_STALL_METER set, the opening's stalls with their times; its failures always.
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        if (line.startsWith("client_restart:") || line.startsWith("stall meter:") || line.startsWith("opening begins")
            || line.startsWith("usable at"))
            std::fprintf(stderr, "%s: %s\n", code.name.c_str(), line.constData());
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.trimmed().split(' ');
        if (w.size() == 5 && w[0] == "sale") {
            run.usableMs = w[1].toDouble();
            run.longestMs = w[2].toDouble();
            run.peakMb = w[3].toDouble();
            run.residentMb = w[4].toDouble();
        }
    }
    return run;
}

#ifdef MERKA_BENCH_XCB
// One offline start of merka-pos on a copy of the files on the X display: when its window first showed a
// frame and when it stopped changing.
Run settleOnce(const Code& code, const Files& files, const QString& server, const QString& cores, int seconds,
               bool withCache)
{
    Run run;
    benchlooks::Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "client_restart: no X display to read %s's window from\n", code.name.c_str());
        return run;
    }
    QTemporaryDir home;
    copyFiles(files, home.path(), withCache);
    QProcessEnvironment env = homeEnvironment(home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MERKA_SERVER_URL"), server);
    env.remove(QStringLiteral("MERKA_STALL_METER"));
    QProcess process;
    benchlooks::prepareWatched(process, env);
    QElapsedTimer clock;
    clock.start();
    startClient(process, code.client, {}, cores);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "client_restart: %s did not start\n", code.name.c_str());
        return run;
    }
    // taskset becomes the client (it execs it): the window is the one of the process started.
    const benchlooks::Looks seen =
        benchlooks::watchWindow(display, process, clock, qint64(seconds) * 1000 * 1000 * 1000, 60LL * 1000 * 1000 * 1000);
    const bool ended = process.state() != QProcess::Running || process.waitForFinished(0);
    process.kill();
    process.waitForFinished();
    if (seen.looks.empty()) {
        std::fprintf(stderr, "client_restart: %s showed no window in %.1f s%s\n", code.name.c_str(),
                     double(clock.elapsed()) / 1000, ended ? " (it ended first)" : "");
        return run;
    }
    if (qEnvironmentVariableIsSet("SETTLE_VERBOSE"))
        seen.print((code.name + (withCache ? "" : " without the cache")).c_str());
    run.longestMs = 0;
    run.firstFrameMs = seen.firstMs();
    run.settledMs = seen.settledMs();
    return run;
}
#endif

struct Options {
    QStringList baselines;
    QString build;
    int seconds = 8;
    int onlineSeconds = 12;
    int settleSeconds = 5; // how long the window is read once it shows
    int runs = 5;
    QStringList workloads{QStringLiteral("restart"), QStringLiteral("online"), QStringLiteral("sale"),
                          QStringLiteral("settle")};
};

int report(const char* self, int products, const Options& options)
{
    const std::unique_ptr<Files> files = makeFiles(self, products);
    if (!files)
        return 1;
    const double fileMb = double(files->cacheBytes) / 1e6;
    const QString offline = closedAddress();
    std::vector<Code> codes;
    const auto codeAt = [](std::string name, const QString& dir) {
        return Code{std::move(name), dir + QStringLiteral("/src/merka-pos"), dir + QStringLiteral("/bench/client_restart")};
    };
    for (const QString& baseline : options.baselines) {
        const std::string name = options.baselines.size() == 1
                                     ? std::string("baseline")
                                     : QFileInfo(baseline).dir().dirName().toStdString();
        codes.push_back(codeAt(name, baseline));
    }
    codes.push_back(codeAt("this", options.build));
    std::printf("\n%d products, cache file %.1f MB; min / median of %d (max in brackets)\n", products, fileMb, options.runs);
    for (const QString cores : {QString(), QStringLiteral("0,1")}) {
        placeServer(*files, cores);
        std::printf("cores %s, load at the start %s\n", cores.isEmpty() ? "all" : qPrintable(cores), qPrintable(loadText()));
        std::fflush(stdout);
        // Runs by workload and code, taken in turns so that all see the same load.
        std::map<std::string, std::vector<Run>> runs;
        std::map<std::string, std::vector<Run>> settles;
        for (int r = 0; r < options.runs; ++r) {
            for (const Code& code : codes) {
                const std::string name = code.name;
                if (options.workloads.contains(QStringLiteral("restart"))) {
                    runs[name + " restart catalog"].push_back(restartOnce(code, *files, offline, cores, options.seconds, true));
                    runs[name + " restart empty"].push_back(restartOnce(code, *files, offline, cores, options.seconds, false));
                }
                if (options.workloads.contains(QStringLiteral("online")))
                    runs[name + " online catalog"].push_back(
                        restartOnce(code, *files, files->address, cores, options.onlineSeconds, true));
                if (options.workloads.contains(QStringLiteral("sale")))
                    runs[name + " sale offline"].push_back(saleOnce(code, *files, offline, cores));
#ifdef MERKA_BENCH_XCB
                if (options.workloads.contains(QStringLiteral("settle")) && qEnvironmentVariableIsSet("DISPLAY")) {
                    settles[name + " settle catalog"].push_back(
                        settleOnce(code, *files, offline, cores, options.settleSeconds, true));
                    settles[name + " settle empty"].push_back(
                        settleOnce(code, *files, offline, cores, options.settleSeconds, false));
                }
#endif
            }
        }
        if (!runs.empty())
            std::printf("  %-28s %22s %20s %16s %18s\n", "", "longest turn ms", "resident MB", "until usable ms",
                        "peak x the file");
        for (const auto& [what, series] : runs) {
            std::vector<double> longest, resident, usable, peak;
            for (const Run& run : series) {
                if (run.longestMs < 0)
                    continue;
                longest.push_back(run.longestMs);
                resident.push_back(run.residentMb);
                usable.push_back(run.usableMs);
                peak.push_back(run.peakMb * 1.048576 / fileMb);
            }
            const bool sale = what.find("sale") != std::string::npos;
            std::printf("  %-28s %6.0f / %-5.0f (%5.0f) %8.1f / %-8.1f", what.c_str(), minOf(longest), medianOf(longest),
                        maxOf(longest), minOf(resident), medianOf(resident));
            if (sale)
                std::printf(" %7.0f / %-6.0f %7.2f / %-6.2f", minOf(usable), medianOf(usable), minOf(peak), medianOf(peak));
            std::printf("   [%zu of %zu]\n", longest.size(), series.size());
        }
        if (!settles.empty())
            std::printf("  %-28s %22s %22s\n", "", "first frame ms", "settled ms");
        for (const auto& [what, series] : settles) {
            std::vector<double> first, settled;
            for (const Run& run : series) {
                if (run.longestMs < 0)
                    continue;
                first.push_back(run.firstFrameMs);
                settled.push_back(run.settledMs);
            }
            std::printf("  %-28s %6.0f / %-5.0f (%5.0f) %6.0f / %-5.0f (%5.0f)   [%zu of %zu]\n", what.c_str(),
                        minOf(first), medianOf(first), maxOf(first), minOf(settled), medianOf(settled), maxOf(settled),
                        settled.size(), series.size());
        }
        std::printf("  load at the end %s\n", qPrintable(loadText()));
        std::fflush(stdout);
    }
    files->server.kill();
    files->server.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--serve" && argc > 2) {
        QCoreApplication app(argc, argv);
        return serve(std::atoi(argv[2]));
    }
    if (mode == "--set-up" && argc > 2) {
        QApplication app(argc, argv);
        return setUp(QString::fromLocal8Bit(argv[2]));
    }
    if (mode == "--open-sale") {
        QApplication app(argc, argv);
        return openSale();
    }
    QCoreApplication app(argc, argv);
    int only = 0;
    Options options;
    options.build = QFileInfo(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/..")).absoluteFilePath();
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--baseline" && a + 1 < argc) {
            QFileInfo given(QString::fromLocal8Bit(argv[++a]));
            // A build directory, or (as before) the merka-pos in one.
            options.baselines.push_back(given.isDir()
                                            ? given.absoluteFilePath()
                                            : QFileInfo(given.absolutePath() + QStringLiteral("/..")).absoluteFilePath());
        } else if (arg == "--settle-seconds" && a + 1 < argc) {
            options.settleSeconds = std::max(1, std::atoi(argv[++a]));
        } else if (arg == "--seconds" && a + 1 < argc) {
            options.seconds = std::atoi(argv[++a]);
        } else if (arg == "--online-seconds" && a + 1 < argc) {
            options.onlineSeconds = std::atoi(argv[++a]);
        } else if (arg == "--runs" && a + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++a]));
        } else if (arg == "--workloads" && a + 1 < argc) {
            options.workloads = QString::fromLocal8Bit(argv[++a]).split(u',');
        } else {
            only = std::atoi(argv[a]);
        }
    }
    for (const int products : {100000, 300000}) {
        if (only <= 0 || only == products)
            report(argv[0], products, options);
    }
    return 0;
}
