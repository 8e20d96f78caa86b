#pragma once
// A directory whose disk fills up on demand, for the tests of what a full disk does to a write.
//
// Where the process may mount (root, and not denied it as in many containers), it is a file system of its own
// (a tmpfs of the given size), and fill() takes the rest of it with a file of its own: every write then meets
// ENOSPC, "No space left on device", as on a real full disk, whatever the program writes with. makeRoom() frees
// it again.
//
// Without the right to mount, no file of the process may then grow at all (RLIMIT_FSIZE set to 0), which a
// write meets as EFBIG. That limit holds for the whole process, so such a test runs in a child process of its
// own: the test starts with
//
//     if (SmallDisk::ranInChild())
//         return; // the child ran the test, and its outcome is this test's
//
// which, where it may not mount, runs this one test again in a child of the test program and hands back its
// outcome.
//
// Tests of a full disk are about the last bytes of a file that stay in QFileDevice's buffer (16 KB), so the
// files the test writes should be small.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 4 << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Where it may not mount, and outside the child: runs the current test in a child process and reports its outcome as
    // this test's; true then, and the test returns. False where the test runs here.
    static bool ranInChild();

    // The directory on the small disk.
    QString path() const { return m_path; }
    // Whether it is a file system of its own (else the process's file size limit stands in for it).
    bool ownFileSystem() const { return m_mounted; }

    // No room left: every write that grows a file fails from now on. With `fileRoom`, nearly none: room for a lock
    // file and for `fileRoom` bytes of one more file (on a file system of its own, in whole pages of it; else any one
    // file may grow to that size, or to a lock file's).
    void fill(qint64 fileRoom = -1);
    // Room again.
    void makeRoom();

    // How a disk refuses a write, for tests that try each way: it is full; it is nearly full (room for a lock file,
    // and not one byte more of a file: see fill()); or one step of every whole-file write fails with an I/O error (the failing disk
    // of StoreDirectory, which reaches the writes made through it).
    enum class Refusal { Full, NearlyFull, FailedFlush, FailedSync };
    // "FullDisk", "NearlyFullDisk", "FailedFlush", "FailedSync": a test's name for it.
    static const char* nameOf(Refusal refusal);
    // Every write is refused from now on, as `refusal` says.
    void refuse(Refusal refusal);
    // Room again, and no step fails.
    void allow();

private:
    QTemporaryDir m_mountPoint;
    QString m_path;
    bool m_mounted = false;
    bool m_full = false;
    bool m_failing = false; // a step of every write fails (cleared when the disk goes)
    qint64 m_bytes;
};
