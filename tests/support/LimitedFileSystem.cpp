#include "tests/support/LimitedFileSystem.h"

#include "platform/FileSystemCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

int g_limits = 0;
int g_stopAt = 0;

// A copy stopped at a step of a guarded write, as a kill stops it.
void stepReached(int step)
{
    if (step == g_stopAt)
        ::kill(::getpid(), SIGKILL);
}

int renameWithFlags(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0 && (g_limits & NoRenameFlags)) {
        errno = EINVAL;
        return -1;
    }
    return platform::systemFileSystemCalls().renameWithFlags(from, to, flags);
}

int renameFile(const char* from, const char* to)
{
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

} // namespace

LimitedFileSystem::LimitedFileSystem(int limits)
{
    g_limits = limits;
    platform::FileSystemCalls calls = platform::systemFileSystemCalls();
    calls.renameWithFlags = renameWithFlags;
    calls.rename = renameFile;
    calls.machineName = machineName;
    calls.stepReached = stepReached;
    if (const char* stop = std::getenv(kStopEnvironmentVariable))
        g_stopAt = std::atoi(stop);
    platform::setFileSystemCalls(calls);
}

LimitedFileSystem::~LimitedFileSystem()
{
    g_limits = 0;
    g_stopAt = 0;
    platform::setFileSystemCalls(platform::systemFileSystemCalls());
}

int LimitedFileSystem::fromEnvironment()
{
    const char* text = std::getenv(kEnvironmentVariable);
    return text ? std::atoi(text) : 0;
}

} // namespace testing_support
