#pragma once
// Parts of a test that must run in a process of their own, to be killed at a chosen moment or started twice: the
// test program started as "<program> --child <name> <arguments>" runs the child registered under that name
// instead of the tests (see TestMain), with the same QApplication and settings a test has.
//
//   const bool registered = ChildProcess::add("till", [](const QStringList& args) { ...; return 0; });
//   QProcess till;
//   ChildProcess::start(till, "till", {dir});

#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

namespace ChildProcess {

using Main = std::function<int(const QStringList& arguments)>;

// Registers `main` under `name`; meant for a namespace-scope initialiser. Always true.
bool add(const char* name, Main main);
// When this program was started as a child: runs it and gives its exit status; none otherwise.
std::optional<int> runIfChild(const QStringList& programArguments);
// Starts the child `name` of this program with `arguments`, its output read apart from its errors; waits until
// it runs (false when it could not be started).
bool start(QProcess& process, const QString& name, const QStringList& arguments);
// Reads the child's output until a whole line starting with `prefix` came (given, without its line break), or the
// child ended, or `ms` passed (none then). Lines before it are dropped.
std::optional<QString> waitForLine(QProcess& process, const QString& prefix, int ms = 30000);

} // namespace ChildProcess
