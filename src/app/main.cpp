#include "core/storage/AppPreferences.h"
#include "core/utils/BlockingWait.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Merka"));
    QApplication::setApplicationName(QStringLiteral("merka-pos"));

    AppPreferences preferences;
    // scripts/run points the client at its demo server (or the address it was given).
    if (const QString server = qEnvironmentVariable("MERKA_SERVER_URL"); !server.isEmpty())
        blockingWait(preferences.saveBaseUrl(server));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Merka-POS"));
    auto* label = new QLabel(QStringLiteral("Merka-POS"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
