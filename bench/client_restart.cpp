// Restarting a signed-in client with its catalog cached: the longest the window goes without turning from the
// start until some seconds after its first frame, and the memory the client holds then against the same
// client started on the same files without its cache; at 100,000 and 300,000 products, five fresh starts of
// the real client (merka-pos) each, on all cores and on two (taskset -c 0,1).
//
// One command, from a build directory (the merka-pos of that build is measured; "--baseline" names a
// merka-pos built from other code, the code before a change, which is started in turns with it on the same
// files, so both see the same load):
//     build-rel/bench/client_restart [100000|300000] [--baseline build-rel-base/src/merka-pos] [--seconds 8]
//
// The files are made once per size as a new user's first day makes them: the demo server, in this program,
// with that many made-up products; a client, in a process of its own, signs the demo owner in, syncs the
// catalog and quits. Each start copies those files into a home of its own and starts merka-pos on them
// offline (the demo server is gone), with its stall meter (MERKA_STALL_METER), on the offscreen platform
// unless DISPLAY names a display. The machine's load is printed before each size: compare figures of one run.
#include "app/AppStartup.h"
#include "core/api/ApiClient.h"
#include "core/services/sync/SyncEngine.h"
#include "core/utils/BlockingWait.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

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

// In a process of its own, with the home's environment: the demo owner signs in and syncs, then the client
// quits. The demo server runs in the same process.
int setUp(int products)
{
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));
    testserver::DemoTenant::Options tenantOptions;
    tenantOptions.extraProducts = products;
    testserver::DemoTenant demo(tenantOptions);
    testserver::MerkaTestServer server;
    demo.install(server);
    if (server.start() == 0)
        return 1;
    AppStartup::Options options;
    options.serverAddress = server.baseUrl();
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

struct Start {
    double longestStallMs = -1;
    double residentMb = 0;
};

qint64 statusKb(qint64 pid, const char* field)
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

// One start of `client` on a copy of `files`: the longest stall its meter reported in `seconds` seconds, and
// its resident memory then. `withCache` false leaves the cache out of the copy.
Start startOnce(const QString& client, const QString& files, const QString& cores, int seconds, bool withCache)
{
    QTemporaryDir home;
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), files + QStringLiteral("/."), home.path()});
    if (!withCache) {
        QDirIterator it(home.path(), {QStringLiteral("cache_items.*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
    QProcessEnvironment env = homeEnvironment(home.path());
    env.insert(QStringLiteral("MERKA_STALL_METER"), QStringLiteral("20"));
    QProcess process;
    process.setProcessEnvironment(env);
    if (cores.isEmpty())
        process.start(client, {});
    else
        process.start(QStringLiteral("taskset"), {QStringLiteral("-c"), cores, client});
    Start start;
    if (!process.waitForStarted())
        return start;
    QEventLoop wait;
    QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    const qint64 pid = process.processId();
    start.residentMb = double(statusKb(pid, "VmRSS:")) / 1024.0;
    ::kill(pid_t(pid), SIGKILL);
    process.waitForFinished();
    start.longestStallMs = 0;
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        const int at = line.indexOf("stall meter: ");
        if (at >= 0 && line.contains(" ms stall"))
            start.longestStallMs = std::max(start.longestStallMs, line.mid(at + 13).split(' ').first().toDouble());
    }
    return start;
}

QString loadText()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll().trimmed()) : QString();
}

int report(const char* self, int products, const QString& client, const QString& baseline, int seconds)
{
    QTemporaryDir files;
    QDir(files.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(files.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess setup;
    setup.setProcessEnvironment(homeEnvironment(files.path()));
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    setup.start(QString::fromLocal8Bit(self), {QStringLiteral("--set-up"), QString::number(products)});
    setup.waitForFinished(-1);
    qint64 cacheSize = 0;
    QDirIterator it(files.path(), {QStringLiteral("cache_items.json")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        cacheSize = QFileInfo(it.next()).size();
    if (setup.exitCode() != 0 || cacheSize == 0) {
        std::printf("%d products: the first sign-in and sync failed (%d)\n", products, setup.exitCode());
        return 1;
    }
    std::printf("%d products, cache file %.1f MB, load %s; %d s after each start; min/median of 5 starts\n", products,
                double(cacheSize) / 1e6, qPrintable(loadText()), seconds);
    std::printf("%-10s %-6s %-8s %23s %23s\n", "code", "cores", "cache", "longest stall ms", "resident MB");
    std::fflush(stdout);
    struct Code {
        const char* name;
        QString client;
    };
    std::vector<Code> codes;
    if (!baseline.isEmpty())
        codes.push_back({"baseline", baseline});
    codes.push_back({"this", client});
    for (const QString cores : {QString(), QStringLiteral("0,1")}) {
        // By code, then with and without the cache; taken in turns so that all see the same load.
        std::vector<std::vector<Start>> starts(codes.size() * 2);
        for (int r = 0; r < 5; ++r) {
            for (std::size_t c = 0; c < codes.size(); ++c) {
                for (const bool withCache : {true, false})
                    starts[c * 2 + (withCache ? 0 : 1)].push_back(startOnce(codes[c].client, files.path(), cores, seconds, withCache));
            }
        }
        for (std::size_t k = 0; k < starts.size(); ++k) {
            std::vector<double> stalls;
            std::vector<double> resident;
            for (const Start& start : starts[k]) {
                if (start.longestStallMs < 0)
                    continue;
                stalls.push_back(start.longestStallMs);
                resident.push_back(start.residentMb);
            }
            std::printf("%-10s %-6s %-8s %11.0f/%-11.0f %11.1f/%-11.1f\n", codes[k / 2].name,
                        cores.isEmpty() ? "all" : qPrintable(cores), k % 2 == 0 ? "catalog" : "empty", minOf(stalls),
                        medianOf(stalls), minOf(resident), medianOf(resident));
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--set-up") {
        QApplication app(argc, argv);
        return setUp(std::atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    int only = 0;
    int seconds = 8;
    QString baseline;
    QString client = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/../src/merka-pos");
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--baseline" && a + 1 < argc)
            baseline = QFileInfo(QString::fromLocal8Bit(argv[++a])).absoluteFilePath();
        else if (arg == "--client" && a + 1 < argc)
            client = QString::fromLocal8Bit(argv[++a]);
        else if (arg == "--seconds" && a + 1 < argc)
            seconds = std::atoi(argv[++a]);
        else
            only = std::atoi(argv[a]);
    }
    client = QFileInfo(client).absoluteFilePath();
    for (const int products : {100000, 300000}) {
        if (only <= 0 || only == products)
            report(argv[0], products, client, baseline, seconds);
    }
    return 0;
}
