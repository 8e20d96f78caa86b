/*
 * Makes writes fail as on a failing disk, through one of three means. Where a tmpfs can be
 * mounted, a filler file eats its space; elsewhere the file size limit of the process is lowered,
 * which is why ranInChild() has to be called before a SmallDisk is made. The third means leaves
 * the space alone and sets a write fault in StoreDirectory that fails a single step. makeRoom()
 * undoes the first two, and allow() undoes them all.
 */
#include "support/SmallDisk.h"

#include "core/storage/StoreDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* const kChildMark = "MERKA_SMALL_DISK_CHILD";

bool inChild() { return qEnvironmentVariableIsSet(kChildMark); }

// Root in a container is often denied mount(): only a mount actually made tells.
bool mayMount()
{
    // The probe mounts once, and the static keeps its answer, so ranInChild() and every SmallDisk
    // of the process decide alike.
    static const bool may = [] {
        if (::geteuid() != 0)
            return false;
        QTemporaryDir probe;
        const QByteArray where = QFile::encodeName(probe.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=4096") != 0)
            return false;
        ::umount2(where.constData(), MNT_DETACH);
        return true;
    }();
    return may;
}

const char* const kFiller = "filler";

constexpr qint64 kPage = 4096;
// What a lock file takes (QLockFile writes a few short lines).
constexpr qint64 kLockFileRoom = kPage;

} // namespace

bool SmallDisk::ranInChild()
{
    // The mark in its environment keeps the child from starting a child of its own: there the test
    // body runs.
    if (mayMount() || inChild())
        return false;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                            QString::fromUtf8(test->name()))});
    const bool ended = child.waitForFinished(5 * 60 * 1000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test failed in its child process:\n"
        << output.toStdString();
    return true;
}

// With no mount, the path is an ordinary temporary directory, and fill() works through the process
// limit alone.
SmallDisk::SmallDisk(qint64 bytes) : m_bytes(bytes)
{
    m_path = m_mountPoint.path();
    if (mayMount()) {
        const QByteArray where = QFile::encodeName(m_path);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    if (!m_mounted) {
        // The file size limit: a write that would grow a file past it fails with EFBIG instead of ending the
        // process.
        ::signal(SIGXFSZ, SIG_IGN);
        EXPECT_TRUE(inChild()) << "a full disk without a file system of its own needs a child process";
    }
}

SmallDisk::~SmallDisk()
{
    // The fault and the size limit belong to the process, not to this object, and would outlast it
    // if they were not lifted here.
    if (m_failing)
        StoreDirectory::setWriteFault({});
    makeRoom();
    if (m_mounted) {
        const QByteArray where = QFile::encodeName(m_path);
        ::umount2(where.constData(), MNT_DETACH);
    }
}

void SmallDisk::fill(qint64 fileRoom)
{
    // The first call decides the room: fill() after fill(0) changes nothing until makeRoom() has
    // run.
    if (m_full)
        return;
    m_full = true;
    if (!m_mounted) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit moves, because an unprivileged process may raise it again up to the
        // hard one. fill() sets 0, fill(0) sets 4096 for the lock file, and fill(10000) sets
        // 10000.
        limit.rlim_cur = fileRoom < 0 ? 0 : rlim_t(std::max<qint64>(fileRoom, kLockFileRoom));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    QFile filler(QDir(m_path).filePath(QString::fromLatin1(kFiller)));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    const QByteArray block(64 * 1024, 'x');
    // Down to the last byte: big blocks first, then smaller ones until not one more byte goes in.
    for (qint64 size = block.size(); size > 0; size /= 2) {
        // A short or refused write ends this size, and the next half as large goes on, from 65536
        // bytes down to 1.
        while (filler.write(block.constData(), size) == size) {
        }
    }
    if (fileRoom >= 0) {
        // The file system gives room in whole pages, and the filler ends on a page boundary.
        const qint64 pages = 1 + (fileRoom + kPage - 1) / kPage;
        // The extra page is for the lock file. A fileRoom of 0 gives 1 + 4095 / 4096 = 1 page, and
        // 5000 gives 1 + 9095 / 4096 = 3 pages, so 12288 bytes come free.
        ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - pages * kPage)));
    }
    filler.close();
}

void SmallDisk::makeRoom()
{
    if (!m_full)
        return;
    m_full = false;
    if (!m_mounted) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    QFile::remove(QDir(m_path).filePath(QString::fromLatin1(kFiller)));
}

const char* SmallDisk::nameOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Full: return "FullDisk";
    case Refusal::NearlyFull: return "NearlyFullDisk";
    case Refusal::FailedFlush: return "FailedFlush";
    case Refusal::FailedSync: return "FailedSync";
    }
    return "Other";
}

void SmallDisk::refuse(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Full: fill(); break;
    case Refusal::NearlyFull: fill(0); break;
    case Refusal::FailedFlush:
    case Refusal::FailedSync: {
        const StoreDirectory::WriteStep failing =
            refusal == Refusal::FailedFlush ? StoreDirectory::WriteStep::Flush : StoreDirectory::WriteStep::Sync;
        // The fault answers with an error number for the chosen step and 0 for the others, which
        // lets them go ahead.
        StoreDirectory::setWriteFault([failing](StoreDirectory::WriteStep step, const QString&) {
            return step == failing ? EIO : 0;
        });
        m_failing = true;
        break;
    }
    }
}

void SmallDisk::allow()
{
    makeRoom();
    // The flag is cleared along with the fault, so the destructor does not lift it a second time.
    if (std::exchange(m_failing, false))
        StoreDirectory::setWriteFault({});
}
