#pragma once
// What the rooms of the name locks share (platform/NameLock.h says what a lock is): the lock's
// names and marks, its text as read, the lock file as found and how its holder is judged, and what
// became of a file set beside its name. For NameLock*.cpp only.
//
// NameLockText.cpp     the lock's text and its grammar, and this copy as a lock names it;
// NameLockHolder.cpp   the lock file as found, the judgement of its holder, and what the save says
//                      of a lock that stands in its way;
// NameLockBeside.cpp   the judgement of a file set beside its name, which the save and the start
//                      share;
// NameLock.cpp         the locks a save takes and gives back, their takeover, and the start's
//                      clean-up of a folder.

#include "platform/NameLock.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform::namelock {

inline const QString kLockPrefix = QStringLiteral(".mirelot-verrou-");
// The lock of a lock: made by the copy that takes over a stopped copy's lock, so that two copies
// finding it stopped at the same moment do not both take it.
inline const QString kTakeOverMark = QStringLiteral("+");
inline const QString kAsideMark = QStringLiteral("~");

inline QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// ---------------------------------------------------------------- the lock's text (NameLockText.cpp)

// This machine's name, as the system gives it ("?" when it gives none).
QString thisMachine();

// The process whose /proc folder is given: when it started, in the system's ticks since the boot
// (-1 when it cannot be read), which with its number tells it from a later one that took the number
// again; and whether it has ended, its number kept only until its parent reads its end (a zombie).
struct ProcessStat
{
    qint64 start = -1;
    bool ended = false;
};
ProcessStat processStat(const QByteArray& procFolder);

struct Self
{
    LockHolder holder;
    // Whether /proc shows the processes of this copy's namespace, by their numbers in it (a copy
    // started in a namespace of its own may see its parent's /proc).
    bool procIsOurs = false;
};
const Self& self();

struct ParsedHolder
{
    LockHolder holder;
    bool complete = false;
};
ParsedHolder parseHolder(const QByteArray& text);

// A new token, which tells one lock of this process from another.
QString newToken();
// The text of a lock that this copy makes.
QByteArray holderText(const QString& token, const QString& file, bool left = false);

// Whether the lock at lockPath is the lock of the name `file` (a name of its folder).
bool isLockOf(const QString& lockPath, const QString& file);
// The name a lock gives for its file set beside it, or none.
QString provenName(const QString& lockPath, const ParsedHolder& parsed);
// A lock's name, or the name of a file set beside its name, with the mark given.
bool isLockName(const QString& name, const QString& mark);

// ---------------------------------------------------------------- the holder (NameLockHolder.cpp)

// Whether this process holds the lock made with token now.
void setHeld(const QString& token, bool held);

// A lock's name as found: nothing, a plain file (with its content, when it can be read), or
// something else, which is never opened.
struct LockFile
{
    enum Kind { Nothing, PlainFile, NotAFile };
    Kind kind = Nothing;
    QString notAFileReason;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool readable = false;
    QByteArray text;

    bool isFile() const { return kind == PlainFile; }
};

qint64 nanoseconds(const struct timespec& t);
LockFile readLock(const QString& path);
// Whether two locks as found are the same lock, unchanged.
bool sameLock(const LockFile& a, const LockFile& b);
// Whether the copy that made the lock, as found, has stopped.
bool stopped(const QString& lockPath, const LockFile& lock);
// The seconds left before a lock that names no copy (a copy making it at this moment, or one
// stopped as it made it) is taken for a stopped copy's; none when it names one, or is taken so
// already.
std::optional<qint64> namelessSecondsLeft(const QString& lockPath, const LockFile& lock);

// Why the lock of path could not be had in the time a copy waits.
QString busyReason(const QString& path, const QString& lockPath, const LockFile& lock, const LockFile& guard);
// "Le fichier « path » ne peut pas être écrit : le fichier caché « hidden », role, ..."
Result notAFileFailure(const QString& path, const QString& hidden, const QString& role, const QString& why);
Result lockNotAFile(const QString& path, const QString& lockPath, const QString& why);
// Why the lock of path, left by a stopped copy (lock, as found), stays in the way: the folder
// refuses its removal (the system's error err).
Result lockNotRemovable(const QString& path, const QString& lockPath, const LockFile& lock, int err);

// ---------------------------------------------------------------- a file beside its name
// (NameLockBeside.cpp)

// A file as a lock names it: its size and modification time.
QString fileIdentity(const struct stat& st);

// What became of a file set beside its name, judged by a copy that holds the name's lock.
struct Beside
{
    enum State {
        None,     // there was none
        Removed,  // the name held its new file: the one beside it, the former, went
        PutBack,  // it went back under the name
        NotAFile, // a link, a folder, a FIFO...: not the program's, never touched
        Kept,     // it stays, whole (kept says why)
    };
    State state = None;
    QString name;        // the name it was judged to bear, where known
    bool byLock = false; // that name is the one the stopped copy's lock gave
    FileKeptAside kept;
    int error = 0; // kept, the name free: why it could not take it
    // Kept as the former file the folder refused to remove: the files of the lock's proof, which
    // the lock keeps naming, given up, so that the next copy proves it again.
    QString proofAside;
    QString proofPlacing;

    bool stays() const { return state == Kept || state == NotAFile; }
    // The name that the lock, given up while the file stays, gives it: only a name a lock gave.
    QString givenUpName() const { return byLock ? name : QString(); }
};

Beside finishBeside(const QString& lockPath, const ParsedHolder& stopped, const NameFromContent& nameOf);
// Whether a lock (whole, read as written) proves the file beside the name `file` the name's former
// file, which its holder replaced by the file at the name.
bool provesFormer(const QString& lockPath, const ParsedHolder& lock, const QString& file);
Result besideFailure(const QString& lockPath, const QString& file, const Beside& found);
// Why a save on a folder whose rename cannot replace a file cannot set the file it replaces beside
// its name: a file kept there already (aside), which no lock proves the name's former file; or,
// where formerKept says why, the name's former file, which the folder refused to remove.
QString asideTakenReason(const QString& aside, const QString& formerKept);

} // namespace platform::namelock
