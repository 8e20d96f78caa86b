#include "app/AppStartup.h"
#include "core/utils/Detached.h"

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

    AppStartup startup(std::move(options));
    startDetached(startup.run(), "start-up");
    return app.exec();
}
