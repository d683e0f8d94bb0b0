#include "platform/FileSystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int systemRenameWithFlags(const char* from, const char* to, unsigned int flags)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

int systemRename(const char* from, const char* to) { return ::rename(from, to); }

int systemMachineName(char* name, std::size_t length) { return ::gethostname(name, length); }

void noStep(int) {}

ssize_t systemRead(int handle, void* buffer, std::size_t length) { return ::read(handle, buffer, length); }

int systemRemove(const char* path) { return ::unlink(path); }

FileSystemCalls& callsInUse()
{
    static FileSystemCalls calls = systemFileSystemCalls();
    return calls;
}

} // namespace

FileSystemCalls systemFileSystemCalls()
{
    return {systemRenameWithFlags, systemRename, systemMachineName, noStep, systemRead, systemRemove};
}

const FileSystemCalls& fileSystemCalls() { return callsInUse(); }

void setFileSystemCalls(const FileSystemCalls& calls) { callsInUse() = calls; }

} // namespace platform
