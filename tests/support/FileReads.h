#pragma once
// While alive, the reads of the program's readers of plain files (platform::fileSystemCalls) are
// answered by the test's call: a failing disk, or another copy writing or renaming the file as it
// is read. The system's calls come back on destruction.

#include "platform/FileSystemCalls.h"

#include <QFile>
#include <QString>
#include <functional>
#include <unistd.h>

namespace testing_support {

class FileReads
{
public:
    using Read = std::function<ssize_t(int handle, void* buffer, std::size_t length)>;

    explicit FileReads(Read read)
    {
        s_read = std::move(read);
        platform::FileSystemCalls calls = platform::systemFileSystemCalls();
        calls.read = [](int handle, void* buffer, std::size_t length) {
            return s_read(handle, buffer, length);
        };
        platform::setFileSystemCalls(calls);
    }
    ~FileReads() { platform::setFileSystemCalls(platform::systemFileSystemCalls()); }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    // The path of the file a handle reads, under the name it has now.
    static QString pathOf(int handle)
    {
        return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(handle));
    }

private:
    static inline Read s_read;
};

} // namespace testing_support
