/*
 * Runs the demo server as a console program. Command-line options, with an environment variable as
 * second source for the password, become the tenant's options; the tenant then installs itself on
 * the server, which starts listening. The address and sign-in go to standard output, and the event
 * loop serves requests until the program ends. If listening fails, the exit code is 1.
 */
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

// The demo backend of scripts/run: the seeded tenant on 127.0.0.1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("merka-test-server"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Local platform server for the Merka-POS demo and tests"));
    cli.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."),
                               QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption passwordOpt(QStringLiteral("demo-password"),
                                   QStringLiteral("Password of the demo owner (default: $MERKA_DEMO_PASSWORD or "
                                                  "the built-in demo setting)."),
                                   QStringLiteral("password"));
    QCommandLineOption checkDelayOpt(QStringLiteral("subdomain-check-delay"),
                                     QStringLiteral("Milliseconds the subdomain check waits before it answers."),
                                     QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption registrationCodeOpt(QStringLiteral("registration-email-code"),
                                           QStringLiteral("A store registration waits for an e-mail code "
                                                          "before it signs the owner in."));
    QCommandLineOption modeOpt(QStringLiteral("business-mode"),
                               QStringLiteral("The tenant's business mode: retail (the default), restaurant (the "
                                              "bottom bar's Sell button opens the restaurant terminal) or "
                                              "auto_repair (the service orders open as a repair shop's)."),
                               QStringLiteral("mode"), QStringLiteral("retail"));
    QCommandLineOption productsOpt(QStringLiteral("extra-products"),
                                   QStringLiteral("Made-up products added to the seeded catalog, to try a large "
                                                  "shop (for example 100000 or 300000; none by default)."),
                                   QStringLiteral("count"), QStringLiteral("0"));
    cli.addOption(modeOpt);
    cli.addOption(productsOpt);
    cli.addOption(portOpt);
    cli.addOption(passwordOpt);
    cli.addOption(checkDelayOpt);
    cli.addOption(registrationCodeOpt);
    // Handles --help and unknown options by printing a message and ending the program, so the code
    // below sees only arguments that parsed.
    cli.process(app);

    testserver::DemoTenant::Options options;
    // The option wins over the environment variable; with neither set, the default in Options
    // stays.
    if (cli.isSet(passwordOpt))
        options.ownerPassword = cli.value(passwordOpt);
    else if (qEnvironmentVariableIsSet("MERKA_DEMO_PASSWORD"))
        options.ownerPassword = qEnvironmentVariable("MERKA_DEMO_PASSWORD");
    // Text that is not a number reads as 0, so no delay function is set. The lambda must capture
    // by value, because `delay` ends with this if statement while the function is called later,
    // during requests.
    if (const int delay = cli.value(checkDelayOpt).toInt(); delay > 0)
        options.subdomainCheckDelayMs = [delay](const QString&) { return delay; };
    options.registrationRequiresEmailCode = cli.isSet(registrationCodeOpt);
    options.businessMode = cli.value(modeOpt);
    // -5 becomes 0 and 2000000 becomes 1000000. A number too large for int, such as 3000000000,
    // fails to convert and gives 0, not the upper limit.
    options.extraProducts = std::clamp(cli.value(productsOpt).toInt(), 0, 1000000);

    testserver::MerkaTestServer server;
    testserver::DemoTenant demo(options);
    // Routes go in before the port opens, so the first client already finds them.
    demo.install(server);
    const quint16 port = server.start(quint16(cli.value(portOpt).toUInt()));
    // 0 asks for a free port on the way in but means failure on the way out; on success this is
    // the port really in use.
    if (port == 0) {
        std::fprintf(stderr, "merka-test-server: could not listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("merka-test-server listening on %s\n", qPrintable(server.baseUrl()));
    std::printf("demo sign-in: login %s, password %s\n", qPrintable(demo.ownerLogin()),
                qPrintable(demo.ownerPassword()));
    // Output to a pipe or file is buffered, and exec() blocks from here on; without the flush a
    // script waiting for the address might not see it while the server runs.
    std::fflush(stdout);
    return app.exec();
}
