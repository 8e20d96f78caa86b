#include "app/AppStartup.h"
#include "core/utils/Detached.h"
#include "core/utils/EventLoopStallMeter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));

    AppStartup::Options options;
    // scripts/run points the client at its demo server (or the address it was given).
    if (const QString server = qEnvironmentVariable("MERKA_SERVER_URL"); !server.isEmpty())
        options.serverAddress = server;

    // For measuring only: MERKA_STALL_METER reports every time the window stops answering.
    const std::unique_ptr<EventLoopStallMeter> stallMeter = EventLoopStallMeter::fromEnvironment();
    AppStartup startup(std::move(options));
    startDetached(startup.run(), "start-up");
    return app.exec();
}
