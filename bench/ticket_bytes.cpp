// Reports how long the ESC/POS bytes of a 200-line kitchen ticket on 80 mm paper take to build.
#include "BenchFigures.h"

#include "core/storage/AppPreferences.h"
#include "features/printing/ThermalPrinterService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The settings file lives in the temporary folder, so the run neither reads nor changes a real
    // user's preferences.
    AppPreferences preferences(dir.filePath(QStringLiteral("prefs.ini")));
    preferences.writeText(QString::fromLatin1(ThermalPrinterService::paperSizeKey), QStringLiteral("80mm"));
    ThermalPrinterService service(&preferences);

    QStringList lines{QStringLiteral("Table: T12"), QStringLiteral("Service: dine in"), QStringLiteral("Server: Maria"),
                      QString()};
    // Each pass adds four lines to the four already there, so 49 passes give 4 + 49 * 4 = 200.
    for (int i = 0; lines.size() < 200; ++i) {
        lines << QStringLiteral("%1 x Margherita Pizza %2").arg(1 + i % 4).arg(i);
        lines << QStringLiteral("   - Large \u2014 thin crust");
        lines << QStringLiteral("   + Extra cheese \u2022 olives");
        lines << QStringLiteral("   * No onions, customer\u2019s allergy");
    }
    // Cuts nothing at the present counts; it holds the ticket at 200 lines if the opening lines or
    // the lines per pass change.
    lines = lines.mid(0, 200);

    const std::optional<QString> header = QStringLiteral("KITCHEN ORDER TICKET");
    const QString token = QStringLiteral("KOT-1042");
    qsizetype size = 0;
    for (int i = 0; i < 50; ++i) // warm up
        size = service.buildTokenTicketBytes(header, lines, token).size();

    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < 2000; ++i) {
        // Restarting here gives one figure per build; the elapsed time is read before the vector
        // grows, so storing it is not measured.
        t.start();
        // Adds 0 for a ticket with bytes, so size still holds the last warm-up's length when it is
        // printed.
        size += service.buildTokenTicketBytes(header, lines, token).size() > 0 ? 0 : 1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const BenchFigures f = BenchFigures::of(ms);
    std::printf("200-line 80mm ticket: %lld bytes; build mean %.3f ms, p95 %.3f ms, max %.3f ms (2000 runs)\n",
                (long long)size, f.mean, f.p95, f.max);
    return 0;
}
