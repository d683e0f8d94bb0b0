#pragma once
// The folders beyond the ordinary one, and another machine, played on the ordinary file system for
// the tests of the save routine: FUSE passthroughs, CIFS and network folders refuse the flags of
// renameat2; CIFS without its unix extensions does not let a rename replace a file; a copy on
// another machine of a shared folder sees the locks of this one, never its processes; a network
// folder may refuse a change of letter case alone, or lose its link in the middle of a write; a
// failing disk ends a read with an error; a folder may refuse to remove a file.

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace testing_support {

enum FileSystemLimit : int {
    NoRenameFlags = 1,     // renameat2 with a flag fails with EINVAL
    RenameKeepsTarget = 2, // a rename over an existing file fails with EEXIST
    OtherMachine = 4,      // the copy runs on a machine of its own (named after its process)
    CaseRenameRefused = 8, // a rename to a name that differs only by letter case fails with EINVAL
};

// The limits in effect while the object lives (a combination of FileSystemLimit).
class LimitedFileSystem
{
public:
    explicit LimitedFileSystem(int limits);
    ~LimitedFileSystem();
    LimitedFileSystem(const LimitedFileSystem&) = delete;
    LimitedFileSystem& operator=(const LimitedFileSystem&) = delete;

    // From the step of a guarded write given (platform::PlacementStep) on, every rename fails with
    // EIO, as on a folder whose link was lost; until linkBack().
    void failRenamesFrom(int step);
    void linkBack();

    // The removal of the files at these paths fails with EPERM from now on, as in a folder with the
    // sticky bit for another user's file, or on a share without the right to delete; none: every
    // removal is made again.
    void refuseRemovalOf(const QStringList& paths);

    // The reads of the program's readers of plain files are answered by read from now on: a failing
    // disk, or another copy writing or renaming the file as it is read.
    using Read = std::function<ssize_t(int handle, void* buffer, std::size_t length)>;
    void readWith(Read read);
    // The path of the file a handle reads, under the name it has now.
    static QString pathOf(int handle);

    // The limits a helper copy takes from its environment (kEnvironmentVariable, a number).
    static int fromEnvironment();
    static constexpr const char* kEnvironmentVariable = "MIRELOT_TEST_FILE_SYSTEM";
    // The step of a guarded write (platform::PlacementStep) at which a helper copy is killed.
    static constexpr const char* kStopEnvironmentVariable = "MIRELOT_TEST_STOP_AT";
    // The step at which a helper copy pauses, holding its locks, for longer than another copy
    // waits for them.
    static constexpr const char* kPauseEnvironmentVariable = "MIRELOT_TEST_PAUSE_AT";
};

} // namespace testing_support
