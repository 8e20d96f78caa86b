/*
 * Runs registered functions of the test program in a second process of the same executable.
 * start() passes the switch and a name, runIfChild() looks that name up in the new process, and
 * waitForLine() lets the parent follow the child's standard output.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>

#include <algorithm>

namespace {

QHash<QString, ChildProcess::Main>& children()
{
    // A function-local static exists from its first use, so initialisers in other source files can
    // register in whatever order they run.
    static QHash<QString, ChildProcess::Main> registered;
    return registered;
}

const QString kChildSwitch = QStringLiteral("--child");

} // namespace

bool ChildProcess::add(const char* name, Main main)
{
    children().insert(QString::fromLatin1(name), std::move(main));
    return true;
}

std::optional<int> ChildProcess::runIfChild(const QStringList& programArguments)
{
    if (programArguments.size() < 3 || programArguments[1] != kChildSwitch)
        return std::nullopt;
    const auto child = children().constFind(programArguments[2]);
    // An unknown name still gives an exit status, so the caller does not take the process for a
    // normal test run.
    if (child == children().constEnd())
        return 127;
    return (*child)(programArguments.mid(3));
}

bool ChildProcess::start(QProcess& process, const QString& name, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    process.start(QCoreApplication::applicationFilePath(), QStringList{kChildSwitch, name} + arguments);
    return process.waitForStarted(30000);
}

std::optional<QString> ChildProcess::waitForLine(QProcess& process, const QString& prefix, int ms)
{
    const QDeadlineTimer until(ms);
    for (;;) {
        // Buffered lines are drained before the state is checked, so the last output of an ended
        // child is still found.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (process.state() == QProcess::NotRunning || until.hasExpired())
            return std::nullopt;
        process.waitForReadyRead(int(std::min<qint64>(until.remainingTime(), 200)));
    }
}
