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
// long, has one, and two spellings of one name share it. It is readable by every user of the
// folder and holds its holder (machine, boot, process-number namespace, process, the process's
// start, a token of its own) and the file's name. A lock says something only as the program writes
// it (its first line, each key once and in its order, nothing after its end): any other text names
// no holder and proves nothing.
//
// A holder is judged by its process only when its machine, its boot and its namespace are this
// copy's: it is alive while its process is. Any other holder (another machine, a machine of the
// same name, a copy in a sandbox of its own, one whose process this copy cannot see), and a lock
// that cannot be read, is taken for stopped once its lock is older than kForeignHolderBound by the
// folder's own clock. A stopped holder's lock is taken over by the next copy that needs it, or by
// the next start, under a lock of that lock; the taker first finishes what the stopped copy left
// under way on the name (a file set beside its name for a moment, on a folder whose rename cannot
// replace a file), judging by that copy's lock as it stands, then puts its own lock in its place.
// Anything at a lock's name that is not a plain file was not made by the program: it is never
// opened, followed nor removed, and the write fails at once, saying so. So does a stopped copy's
// lock that the folder refuses to remove: no wait would lift it.
//
// The code is in four rooms: the lock's text (NameLockText.cpp), the judgement of its holder
// (NameLockHolder.cpp), the judgement of a file beside its name (NameLockBeside.cpp), and the locks
// a save takes with the start's clean-up (NameLock.cpp); NameLockParts.h is what they share.

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace platform {

// How long a lock judged by its age may stand before it is taken for a stopped copy's: far above
// the time of any save, which holds a lock for milliseconds.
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
    // copies never wait for each other. A lock that a live copy holds, or that a copy takes over at
    // this moment, is waited for kLockWait, then the failure says what holds it and when it lifts;
    // none is kept then; a stopped copy's lock that the folder refuses to remove fails at once,
    // naming it. A file set beside a name is judged as the start judges it (see
    // finishStaleNameLocks): it goes back under its name, or goes on its lock's proof, or stays
    // whole beside the name, the lock given up, for the start to tell.
    Result take(const QStringList& paths);
    // Removes the locks held, but those left with work under way (leaveUnderWay).
    void release();
    // The lock of path, held, stays when released, marked as given up with work under way on the
    // name (its file beside it, which could not go back): the next copy that needs it, this one
    // included, or the next start takes it over at once and finishes the work.
    void leaveUnderWay(const QString& path);
    // Before the file at source takes the name path, whose lock is held, while the file at path
    // stands beside the name (asideWhileReplaced): the lock names both files as they are now (their
    // size and modification time, which a rename keeps), before either moves. Should this copy
    // stop once the new file holds the name, that lock proves to the next copy that the file
    // beside the name is the former one. Fails, nothing moved, when the lock cannot say so.
    Result namePlacing(const QString& path, const QString& source);
    // Once the new file holds the name path: removes the file beside the name on the proof the
    // start removes it by (finishStaleNameLocks), the lock still this copy's: only the very file
    // the lock named as the one it replaced, with the very file it placed at the name. Anything
    // else stays whole for the next start to tell (a copy stalled past kForeignHolderBound, whose
    // lock another copy took over meanwhile, may have set that copy's file there): the lock, while
    // it is still this copy's, is then given up with work under way.
    void removeFormer(const QString& path);
    // Why the file that a save replaces cannot be set beside the name path: the file kept there
    // already, as this copy judged it when it took the name's lock.
    QString besideKeptReason(const QString& path) const;

    // Where a file replaced on a folder whose rename cannot replace a file waits, beside its
    // name, while the new one takes the name; the lock of path is held. A stopped copy's is put
    // back under the name, or removed once the name holds the new file.
    static QString asideWhileReplaced(const QString& path);

private:
    struct Held
    {
        QString lock;
        QString token;
        bool left = false; // left with work under way when released
        QString leftName;  // then the name the lock gives its file beside it: none when not known
        // The file beside the name proved the former one, which the folder refused to remove:
        // the files the lock goes on naming (its proof), and what the system said.
        QString aside;
        QString placing;
        QString formerKept;
    };
    QList<Held> m_held;

    // The lock held of the name path; none when this copy holds none.
    Held* heldOf(const QString& path);
    const Held* heldOf(const QString& path) const { return const_cast<NameLocks*>(this)->heldOf(path); }
};

// The lock file of the file at path.
QString nameLockPath(const QString& path);

// What the content of a file set beside its name says of the name it should bear.
struct ContentName
{
    enum Kind {
        Named,      // one of the program's files, whose content gives its name (name)
        Nameless,   // one of the program's files, whose content gives no name (reason)
        NotOurs,    // no file of the program's
        Unreadable, // it cannot be read (reason: what the system said)
    };
    Kind kind = NotOurs;
    QString name;
    QString reason;
};
using NameFromContent = std::function<ContentName(const QString& aside)>;

// A file set beside its name that did not go back under it, kept where it is, whole.
struct FileKeptAside
{
    enum Why {
        NameTaken,        // the name is held by another file (other), and no lock proves this one older
        FormerNotRemoved, // the name's former file, which its lock proves replaced by the file at the
                          // name (other), but the folder refused its removal (reason)
        NotMoved,         // the name is free, but the file could not take it (reason)
        OtherName,        // its content gives a name (name) of another lock
        Nameless,         // its content gives no name (reason)
        NotOurs,          // it is no file of the program's
        Unreadable,       // it cannot be read (reason)
    };
    QString hidden; // its path
    QString name;   // the name it should bear, where known
    Why why = NotOurs;
    QString other;  // NameTaken: the file that holds the name
    QString reason; // NotMoved, FormerNotRemoved, Nameless, Unreadable: what was found, or what
                    // the system said
};

// A file set beside its name that cannot be judged yet: the lock of its name, or the lock of that
// lock, names no copy (a copy making it at this moment, or one stopped as it made it), and is a
// live copy's until it is kForeignHolderBound old. The first start past that puts it back.
struct FileWaitingAside
{
    QString hidden;         // its path
    QString name;           // the name its content gives, where it gives one
    qint64 secondsLeft = 0; // before that lock is taken for a stopped copy's
};

// What the start found of the work that stopped copies left under way in a folder.
struct StaleLocksFinished
{
    int removed = 0;                 // locks removed
    QStringList putBack;             // the names that files set beside them took back
    QList<FileKeptAside> kept;       // the files set beside their names that stay there
    QList<FileWaitingAside> waiting; // and those whose lock is being taken
};

// Finishes and removes the locks that stopped copies left in the folder (at the start). Locks of
// live copies, and anything that is not a plain file, are left alone. A copy stopped while it took
// a lock over (its lock of that lock left) holds it no longer once judged stopped: the start takes
// the lock over in its place and finishes the work the same start.
//
// A file set beside its name goes back under the name its lock gives. When the lock gives none (a
// lock emptied by a crash, cut short, unreadable, gone, or other than the program writes it), it
// goes back under the name that its own content gives (nameOf), when that name's lock is the one
// it stands beside. It goes back only where no file bears the name in any spelling, never over
// one.
//
// When a file bears the name, the one beside it is removed only on its lock's proof that the file
// at the name is the very one its holder placed there while this very file stood beside it: the
// lock, whole, not given up, names the name, the file beside it and the file placed, as its holder
// named them before either moved (NameLocks::namePlacing), and a plain file stands at the exact
// name. Nothing else proves it: a lock emptied, cut short, unreadable, gone, given up, written
// otherwise than the program writes it or naming another name, nor one whose holder never set the
// file aside (a copy stopped while it held the name), nor a file at the name other than the one
// placed, nor a name held only in another spelling. The save and the start judge it by one
// routine.
//
// A file that neither goes back nor goes stays where it is, never deleted nor written over, and is
// listed among those kept; its lock then stays too, given up, for the next copy that needs the
// name. A former file that the folder refuses to remove is kept so, its lock given up still naming
// the files that prove it former, so that every start tells it for what it is. One whose lock, or
// the lock of that lock, names no copy yet is listed among those waiting. The folder may be given
// relative to the working folder.
StaleLocksFinished finishStaleNameLocks(const QString& folder, const NameFromContent& nameOf = {});

// Why a save failed when the file it replaces, set beside its name (aside), could not go back under
// it: what the system said (why), and when it goes back.
QString asideNotBackReason(const QString& aside, const QString& why);

// Who a lock names as its holder.
struct LockHolder
{
    QString machine;
    QString boot;             // the boot of the machine: a process number means nothing after it
    QString processNamespace; // the namespace of the process numbers, as the system names it
    qint64 process = -1;      // its number in that namespace
    qint64 start = -1;        // its start, in the system's ticks since the boot
    QString token;
    QString file; // the name of the file locked
    bool left = false;
    // Before its new file takes the name while the file it replaces stands beside it: that file
    // (aside) and the new one (placing) as they were then (their size and modification time).
    QString aside;
    QString placing;
};

// This copy as a lock names it (no token, no file).
LockHolder thisCopyHolder();
// The text of a lock naming its holder.
QByteArray lockText(const LockHolder& holder);

// What stands at a lock's name, as a copy that wants the lock judges it.
enum class LockState {
    Free,     // nothing
    Live,     // a lock its holder may still be using: waited for
    Stopped,  // a lock its holder left: taken over at once
    NotAFile, // a link, a folder, a FIFO...: never touched
};
LockState nameLockState(const QString& lockPath);

} // namespace platform
