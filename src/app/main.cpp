#include "app/AppStartup.h"
#include "core/utils/Detached.h"
#include "core/utils/EventLoopStallMeter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QThread>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));

    // The first text drawn has the font database read the machine's font configuration and list every
    // installed font, a long part of the turn that builds the window's first page. The database is shared
    // and locked, so listing it beside the event loop while start-up builds its services leaves only the
    // page's own work on that turn: at worst the page waits for the listing, which it never repeats.
    const std::unique_ptr<QThread> fontWarmUp(QThread::create([] { QFontDatabase::families(); }));
    fontWarmUp->start();

    AppStartup::Options options;
    // scripts/run points the client at its demo server (or the address it was given).
    if (const QString server = qEnvironmentVariable("MERKA_SERVER_URL"); !server.isEmpty())
        options.serverAddress = server;

    // For measuring only: MERKA_STALL_METER reports every time the window stops answering.
    const std::unique_ptr<EventLoopStallMeter> stallMeter = EventLoopStallMeter::fromEnvironment();
    AppStartup startup(std::move(options));
    startDetached(startup.run(), "start-up");
    const int status = app.exec();
    fontWarmUp->wait();
    return status;
}
