#include "app/AppStartup.h"
#include "app/DesktopWindow.h"
#include "app/MerkaPosApp.h"
#include "core/storage/ProfileLock.h"
#include "core/utils/Detached.h"
#include "core/utils/EventLoopStallMeter.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));

    // One client per profile, decided before any of its files is opened: a second one would write them from
    // its own memory over what this one confirmed.
    ProfileLock profile(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (profile.take()) {
    case ProfileLock::Outcome::taken:
        break;
    case ProfileLock::Outcome::heldElsewhere:
        if (profile.askHolderToShow()) {
            qInfo().noquote() << "Merka-POS is already open on this profile: its window was brought forward.";
        } else {
            qInfo().noquote() << ProfileLock::alreadyOpenMessage;
            QMessageBox::information(nullptr, QString::fromLatin1(MerkaPosApp::title), ProfileLock::alreadyOpenMessage);
        }
        return 0;
    case ProfileLock::Outcome::failed:
        // Logged; the client runs all the same, as it did before it took a lock at all.
        break;
    case ProfileLock::Outcome::blocked: {
        const QString message = ProfileLock::blockedMessage.arg(QDir::toNativeSeparators(profile.path()));
        qWarning().noquote() << message;
        QMessageBox::warning(nullptr, QString::fromLatin1(MerkaPosApp::title), message);
        return 1;
    }
    }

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
    QObject::connect(&profile, &ProfileLock::showRequested, &startup,
                     [&startup] { DesktopWindow::bringForward(startup.window()); });
    startDetached(startup.run(), "start-up");
    const int status = app.exec();
    fontWarmUp->wait();
    return status;
}
