#pragma once
// What the machine does at best with the same bytes, printed beside a benchmark's figures so they read as
// ratios on a loaded machine: Boost.JSON's parse of a file, `cp` of it, and the append and sync to the disk
// of one sale's line.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <boost/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace benchbase {

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Boost.JSON's parse of the file (already read into memory), in milliseconds.
inline double parseMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    boost::json::parse_options options;
    options.max_depth = 64;
    QElapsedTimer t;
    t.start();
    const boost::json::value value =
        boost::json::parse(boost::json::string_view(bytes.constData(), std::size_t(bytes.size())), {}, options);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return value.is_null() ? -1 : ms;
}

// `cp` of the file beside itself, the program started and waited for, in milliseconds.
inline double copyMs(const QString& path)
{
    const QString target = path + QStringLiteral(".copy");
    QElapsedTimer t;
    t.start();
    const int status = QProcess::execute(QStringLiteral("cp"), {path, target});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QFile::remove(target);
    return status == 0 ? ms : -1;
}

// One line of `bytes` bytes appended to a file and synced to the disk, the median of `repeats`, in
// milliseconds: the least a queued sale that survives a kill can cost.
inline double appendSyncMs(const QString& directory, std::size_t bytes = 600, int repeats = 50)
{
    const QString path = directory + QStringLiteral("/append-baseline");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    std::string line(bytes - 1, 'x');
    line += '\n';
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        if (::write(fd, line.data(), line.size()) != ssize_t(line.size()) || ::fdatasync(fd) != 0)
            break;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    QFile::remove(path);
    return medianOf(ms);
}

} // namespace benchbase
