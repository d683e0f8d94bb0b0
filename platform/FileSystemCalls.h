#pragma once
// The calls of the file system, and of the machine, whose answer differs from one folder or one
// machine to another: renameat2's flags (refused by FUSE passthroughs, CIFS and some network
// folders), a rename over an existing file (refused by CIFS without its unix extensions), the name
// of this machine (two machines sharing a folder see each other's locks but not each other's
// processes), a read (which a failing disk or a network folder gone away ends with an error) and
// the removal of a file (refused in a folder with the sticky bit for another user's file, or on a
// share that does not give the right to delete).
// The save routine, the name locks and the reader of plain files reach them through this table
// only, so that a test can play such a folder, or another machine, on the ordinary file system;
// the program never changes it.

#include <cstddef>
#include <sys/types.h>

namespace platform {

struct FileSystemCalls
{
    // As ::renameat2 with its flags (RENAME_NOREPLACE).
    int (*renameWithFlags)(const char* from, const char* to, unsigned int flags);
    // As ::rename.
    int (*rename)(const char* from, const char* to);
    // As ::gethostname.
    int (*machineName)(char* name, std::size_t length);
    // Called as a guarded write reaches each of its steps (PlacementStep); the system's does
    // nothing. A test's stops a helper copy there, as a kill would.
    void (*stepReached)(int step);
    // As ::read.
    ssize_t (*read)(int handle, void* buffer, std::size_t length);
    // As ::unlink.
    int (*remove)(const char* path);
};

// The steps of a guarded write (platform::placeFile), in their order.
enum PlacementStep : int {
    TakingOver = 1,   // a stopped copy's lock being taken over: the lock of that lock made, the lock
                      // and what that copy left under way untouched (the start reaches it too)
    NamesLocked,      // the names' locks taken, the new content written to its temporary file
    ContentWritten,   // the new content synced
    VersionsChecked,  // the files found the versions expected, nothing yet renamed
    FormerNameLeft,   // a renamed file under its new name, its former content still in it
    PlacingNamed,     // on a folder whose rename cannot replace: the lock naming the file replaced
                      // and the new file, neither moved yet
    SetAside,         // on a folder whose rename cannot replace: the file replaced beside its name,
                      // the lock naming it and the new file
    PlacedBeside,     // there: the new content under the name, the file replaced still beside it
    NewContentPlaced, // the new content under the name, the locks still held
};

// The calls in use: the system's own unless a test set others.
const FileSystemCalls& fileSystemCalls();
// The system's own calls.
FileSystemCalls systemFileSystemCalls();

// For the tests: the calls in use from now on. Not for the program.
void setFileSystemCalls(const FileSystemCalls& calls);

} // namespace platform
