#pragma once
// The lock of a file's name in a shared folder: before a copy of the program writes, renames or
// creates a file of the data folder, it makes a hidden lock file for that name, exclusively
// (O_CREAT | O_EXCL, which local folders, NFS, SMB and FUSE passthroughs all honour, where
// renameat2's flags, hard links and flock may not). Under it the copy checks the file's version
// and renames its new file over the name in one step: a reader, which takes no lock, finds the old
// file or the new, never none and never both.
//
// The lock file is named ".mirelot-verrou-" and sixteen hexadecimal digits taken from the name as
// the folder compares names (letter case and composed accents folded), so that every name, however
// long, has one, and two spellings of one name share it. It holds its holder (machine, process,
// the process's start, a token of its own) and the file's name. A holder on this machine is alive
// while its process is; one on another machine is taken for stopped once its lock is older than
// kForeignHolderBound by the folder's own clock. A stopped holder's lock is taken over by the next
// copy that needs it, or by the next start, and whoever holds a name's lock first finishes what a
// stopped copy left under way on it (a file set beside its name for a moment, on a folder whose
// rename cannot replace a file).

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {

// How long a lock of another machine may stand before it is taken for a stopped copy's: far
// above the time of any save, which holds a lock for milliseconds.
inline constexpr std::chrono::seconds kForeignHolderBound{30};
// How long a copy waits for a lock that a live copy holds before saying so.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// The locks of some names, held until release() or the object's end.
class NameLocks
{
public:
    NameLocks() = default;
    ~NameLocks() { release(); }
    NameLocks(const NameLocks&) = delete;
    NameLocks& operator=(const NameLocks&) = delete;

    // Takes the locks of the files at these paths, in one order whoever takes them, so that two
    // copies never wait for each other. A lock that a live copy holds is waited for kLockWait,
    // then the failure names the file and its holder; none is kept then.
    Result take(const QStringList& paths);
    void release();

    // Where a file replaced on a folder whose rename cannot replace a file waits, beside its
    // name, while the new one takes the name; the lock of path is held. A stopped copy's is put
    // back under the name, or removed once the name holds the new file.
    static QString asideWhileReplaced(const QString& path);

private:
    QStringList m_locks; // the lock files held
    QStringList m_tokens;
};

// The lock file of the file at path.
QString nameLockPath(const QString& path);

// Finishes and removes the locks that stopped copies left in the folder (at the start). Locks of
// live copies are left alone. Returns how many were removed.
int finishStaleNameLocks(const QString& folder);

} // namespace platform
