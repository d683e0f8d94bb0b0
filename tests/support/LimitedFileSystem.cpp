#include "tests/support/LimitedFileSystem.h"

#include "platform/FileSystemCalls.h"
#include "platform/NameLock.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

namespace {

int g_limits = 0;
int g_stopAt = 0;
int g_pauseAt = 0;
int g_failRenamesFrom = 0;
bool g_renamesFail = false;
LimitedFileSystem::Read g_read;
QStringList g_kept; // the files the folder refuses to remove

// A copy stopped at a step of a guarded write, as a kill stops it, or paused there.
void stepReached(int step)
{
    if (step == g_stopAt)
        ::kill(::getpid(), SIGKILL);
    if (step == g_pauseAt)
        std::this_thread::sleep_for(platform::kLockWait + std::chrono::milliseconds(1500));
    if (g_failRenamesFrom != 0 && step >= g_failRenamesFrom)
        g_renamesFail = true;
}

bool differInCaseOnly(const char* from, const char* to)
{
    const QString a = QString::fromUtf8(from), b = QString::fromUtf8(to);
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0;
}

int renameWithFlags(const char* from, const char* to, unsigned int flags)
{
    if (g_renamesFail) {
        errno = EIO;
        return -1;
    }
    if (flags != 0 && (g_limits & NoRenameFlags)) {
        errno = EINVAL;
        return -1;
    }
    return platform::systemFileSystemCalls().renameWithFlags(from, to, flags);
}

int renameFile(const char* from, const char* to)
{
    if (g_renamesFail) {
        errno = EIO;
        return -1;
    }
    if ((g_limits & CaseRenameRefused) && differInCaseOnly(from, to)) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if ((g_limits & RenameKeepsTarget) && ::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return platform::systemFileSystemCalls().rename(from, to);
}

int machineName(char* name, std::size_t length)
{
    if (g_limits & OtherMachine) {
        std::snprintf(name, length, "machine-%d", int(::getpid()));
        return 0;
    }
    return platform::systemFileSystemCalls().machineName(name, length);
}

int removeFile(const char* path)
{
    if (g_kept.contains(QFile::decodeName(path))) {
        errno = EPERM;
        return -1;
    }
    return platform::systemFileSystemCalls().remove(path);
}

} // namespace

LimitedFileSystem::LimitedFileSystem(int limits)
{
    g_limits = limits;
    platform::FileSystemCalls calls = platform::systemFileSystemCalls();
    calls.renameWithFlags = renameWithFlags;
    calls.rename = renameFile;
    calls.machineName = machineName;
    calls.remove = removeFile;
    calls.stepReached = stepReached;
    calls.read = [](int handle, void* buffer, std::size_t length) {
        return g_read ? g_read(handle, buffer, length) : ::read(handle, buffer, length);
    };
    if (const char* stop = std::getenv(kStopEnvironmentVariable))
        g_stopAt = std::atoi(stop);
    if (const char* pause = std::getenv(kPauseEnvironmentVariable))
        g_pauseAt = std::atoi(pause);
    platform::setFileSystemCalls(calls);
}

LimitedFileSystem::~LimitedFileSystem()
{
    g_limits = 0;
    g_stopAt = 0;
    g_pauseAt = 0;
    g_read = {};
    g_kept.clear();
    linkBack();
    platform::setFileSystemCalls(platform::systemFileSystemCalls());
}

void LimitedFileSystem::failRenamesFrom(int step) { g_failRenamesFrom = step; }

void LimitedFileSystem::linkBack()
{
    g_failRenamesFrom = 0;
    g_renamesFail = false;
}

void LimitedFileSystem::refuseRemovalOf(const QStringList& paths) { g_kept = paths; }

void LimitedFileSystem::readWith(Read read) { g_read = std::move(read); }

QString LimitedFileSystem::pathOf(int handle)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(handle));
}

int LimitedFileSystem::fromEnvironment()
{
    const char* text = std::getenv(kEnvironmentVariable);
    return text ? std::atoi(text) : 0;
}

} // namespace testing_support
