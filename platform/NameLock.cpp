#include "platform/NameLock.h"

#include "platform/FileSystemCalls.h"
#include "platform/FolderFiles.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"
#include "platform/Services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

const QString kLockPrefix = QStringLiteral(".mirelot-verrou-");
// The lock of a lock: made by the copy that takes over a stopped copy's lock, so that two copies
// finding it stopped at the same moment do not both take it.
const QString kTakeOverMark = QStringLiteral("+");
const QString kAsideMark = QStringLiteral("~");

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString thisMachine()
{
    char name[256] = {};
    if (fileSystemCalls().machineName(name, sizeof name - 1) != 0)
        return QStringLiteral("?");
    return QString::fromUtf8(name);
}

// The whole of a small file of the system (in /proc), read without Qt's buffering; empty when it
// cannot be read.
QByteArray systemFile(const QByteArray& path)
{
    char buffer[1024];
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

QString systemLink(const char* path)
{
    char buffer[256];
    const ssize_t n = ::readlink(path, buffer, sizeof buffer);
    return n > 0 ? QString::fromLatin1(buffer, n) : QString();
}

// When the process whose /proc folder is given started, in the system's ticks since the boot (the
// 22nd field of its stat); -1 when it cannot be read. With its number, it tells a process from a
// later one that took the number again.
qint64 processStart(const QByteArray& procFolder)
{
    const QByteArray stat = systemFile(procFolder + "/stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name come the state (field 3) and so on: the start is field 22.
    return fields.size() > 19 ? fields[19].toLongLong() : -1;
}

struct Self
{
    LockHolder holder;
    // Whether /proc shows the processes of this copy's namespace, by their numbers in it (a copy
    // started in a namespace of its own may see its parent's /proc).
    bool procIsOurs = false;
};

const Self& self()
{
    static const Self s = [] {
        Self out;
        out.holder.boot = QString::fromLatin1(systemFile("/proc/sys/kernel/random/boot_id")).trimmed();
        out.holder.processNamespace = systemLink("/proc/self/ns/pid");
        out.holder.process = ::getpid();
        out.holder.start = processStart("/proc/self");
        out.procIsOurs = systemLink("/proc/self") == QString::number(out.holder.process);
        return out;
    }();
    return s;
}

// The tokens of the locks this process holds now: a lock naming this process with another token
// is one that it failed to remove.
QMutex g_heldMutex;
QSet<QString> g_held;

bool heldHere(const QString& token)
{
    const QMutexLocker lock(&g_heldMutex);
    return g_held.contains(token);
}

void setHeld(const QString& token, bool held)
{
    const QMutexLocker lock(&g_heldMutex);
    if (held)
        g_held.insert(token);
    else
        g_held.remove(token);
}

struct ParsedHolder
{
    LockHolder holder;
    bool complete = false;
};

ParsedHolder parseHolder(const QByteArray& text)
{
    ParsedHolder out;
    LockHolder& h = out.holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = eq < 0 ? line : line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "machine")
            h.machine = value;
        else if (key == "boot")
            h.boot = value;
        else if (key == "namespace")
            h.processNamespace = value;
        else if (key == "process")
            h.process = value.toLongLong();
        else if (key == "start")
            h.start = value.toLongLong();
        else if (key == "token")
            h.token = value;
        else if (key == "file")
            h.file = value;
        else if (key == "left")
            h.left = value == QLatin1String("1");
        else if (key == "aside")
            h.aside = value;
        else if (key == "placing")
            h.placing = value;
    }
    // A lock says something only as the program writes it: its first line, each of its keys once
    // and in its order, nothing after its end. Any other text (a key twice, a line after the end,
    // a value written otherwise) is a lock damaged, which names no holder and proves nothing.
    out.complete = !h.token.isEmpty() && lockText(h) == text;
    return out;
}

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

qint64 nanoseconds(const struct timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

LockFile readLock(const QString& path)
{
    LockFile out;
    const QByteArray name = encoded(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return out;
    const auto notAFile = [&out](const QString& why) {
        out.kind = LockFile::NotAFile;
        out.notAFileReason = why;
        return out;
    };
    if (!S_ISREG(st.st_mode))
        return notAFile(notPlainFileReason(path));
    out.kind = LockFile::PlainFile;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.modifiedNs = nanoseconds(st.st_mtim);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return LockFile();
        if (errno == ELOOP)
            return notAFile(notPlainFileReason(path));
        return out; // there, but not readable by this user: judged by its age alone
    }
    if (::fstat(fd, &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return notAFile(notPlainFileReason(path));
        }
        out.device = st.st_dev;
        out.inode = st.st_ino;
        out.modifiedNs = nanoseconds(st.st_mtim);
        char buffer[4096];
        const ssize_t n = fileSystemCalls().read(fd, buffer, sizeof buffer);
        out.readable = n >= 0;
        if (n > 0)
            out.text = QByteArray(buffer, n);
    }
    ::close(fd);
    return out;
}

bool sameLock(const LockFile& a, const LockFile& b)
{
    return a.isFile() && b.isFile() && a.device == b.device && a.inode == b.inode && a.text == b.text;
}

// The time of the folder's own clock, in nanoseconds: that of a file made there now (a folder
// shared by machines stamps files by its server's clock, whatever the clock of this one).
qint64 folderNow(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.mirelot-XXXXXX"));
    struct stat st;
    if (probe.open() && ::fstat(probe.handle(), &st) == 0)
        return nanoseconds(st.st_mtim);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

enum class Process { Running, Gone, Unseen };

// The process of this copy's namespace with that number and start.
Process processState(qint64 pid, qint64 start)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return Process::Unseen;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return Process::Gone;
    if (!self().procIsOurs)
        return Process::Unseen;
    const qint64 found = processStart("/proc/" + QByteArray::number(pid));
    if (found < 0)
        return Process::Unseen; // hidden from this user (/proc mounted with hidepid), or just gone
    return found == start ? Process::Running : Process::Gone;
}

// How a lock is judged: whether the copy that made it has stopped, and by what.
struct Judgement
{
    bool stopped = false;
    bool byProcess = false; // by its holder's process (or given up), not by its age
    qint64 ageNs = 0;       // judged by its age: its age by the folder's clock
};

// A holder of this very namespace of this boot of this machine is judged by its process; this copy
// itself holds only the locks it knows it holds. Any other, or a lock that says nothing readable (a
// copy stopped between making it and writing it, a lock another user left unreadable, a lock
// other than the program writes it), is judged by the lock's age by the folder's clock.
Judgement judge(const QString& lockPath, const LockFile& lock)
{
    const ParsedHolder parsed = parseHolder(lock.text);
    const LockHolder& h = parsed.holder;
    const LockHolder& me = self().holder;
    if (parsed.complete && h.left)
        return {true, true, 0};
    if (parsed.complete && h.machine == thisMachine() && !me.boot.isEmpty() && h.boot == me.boot &&
        !me.processNamespace.isEmpty() && h.processNamespace == me.processNamespace) {
        if (h.process == me.process && h.start == me.start)
            return {!heldHere(h.token), true, 0};
        if (const Process p = processState(h.process, h.start); p != Process::Unseen)
            return {p == Process::Gone, true, 0};
    }
    const qint64 age = folderNow(QFileInfo(lockPath).absolutePath()) - lock.modifiedNs;
    return {age > std::chrono::duration_cast<std::chrono::nanoseconds>(kForeignHolderBound).count(), false,
            age};
}

bool stopped(const QString& lockPath, const LockFile& lock) { return judge(lockPath, lock).stopped; }

// How many seconds are left before a lock judged by its age is taken for a stopped copy's.
qint64 secondsLeft(const Judgement& j)
{
    const qint64 left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(kForeignHolderBound).count() - j.ageNs;
    return std::max<qint64>(1, (left + 999'999'999) / 1'000'000'000);
}

// "Le fichier « path » ne peut pas être écrit : le fichier caché « hidden », qui ... ."
Result notAFileFailure(const QString& path, const QString& hidden, const QString& role, const QString& why)
{
    return Result::failure(writeFailureText(
        path, QStringLiteral("le fichier caché « %1 », %2, n'est pas un fichier fait par le programme (%3) : "
                             "il doit être supprimé à la main pour que ce fichier puisse être enregistré")
                  .arg(QDir::toNativeSeparators(hidden), role, why)));
}

Result lockNotAFile(const QString& path, const QString& lockPath, const QString& why)
{
    return notAFileFailure(path, lockPath, QStringLiteral("qui lui sert de verrou"), why);
}

// Whether the lock at lockPath is the lock of the name `file` (a name of its folder). The locks are
// told by their own names, so that a folder written as a relative path, or through "..", is the
// same folder.
bool isLockOf(const QString& lockPath, const QString& file)
{
    return !file.isEmpty() && !file.contains(QLatin1Char('/')) &&
           QFileInfo(nameLockPath(QFileInfo(lockPath).absolutePath() + QLatin1Char('/') + file)).fileName() ==
               QFileInfo(lockPath).fileName();
}

// The name a lock gives for its file set beside it: only a whole lock's, and only a name whose
// lock it is. Empty when it gives none (emptied by a crash, cut short, unreadable, or another's).
QString provenName(const QString& lockPath, const ParsedHolder& parsed)
{
    return parsed.complete && isLockOf(lockPath, parsed.holder.file) ? parsed.holder.file : QString();
}

// A file as a lock names it: its size and modification time, which a rename keeps on every file
// system, whatever numbers the folder gives its files from one mount to the next.
QString fileIdentity(const struct stat& st)
{
    return QStringLiteral("%1:%2").arg(qint64(st.st_size)).arg(nanoseconds(st.st_mtim));
}

// Whether the plain file at path is the one a lock names (identity).
bool isFileNamed(const QString& path, const QString& identity)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           fileIdentity(st) == identity;
}

// Whether the lock that a stopped copy left (stopped; none when there was no lock) proves that the
// file beside the name `file` is the name's former file, which that copy replaced: the lock is
// whole, not given up, the lock of that name and names it; it names the file beside the name and
// the file its holder was placing at the name (NameLocks::namePlacing), two files it can tell
// apart; the file beside the name is the first, and a plain file at the name, spelled exactly so,
// is the second. The one judgement of the save and of the start.
bool provesFormer(const QString& lockPath, const ParsedHolder& stopped, const QString& file)
{
    const LockHolder& h = stopped.holder;
    if (!stopped.complete || h.left || h.aside.isEmpty() || h.placing.isEmpty() || h.aside == h.placing ||
        provenName(lockPath, stopped) != file)
        return false;
    const QString folder = QFileInfo(lockPath).absolutePath();
    return isFileNamed(lockPath + kAsideMark, h.aside) &&
           isFileNamed(folder + QLatin1Char('/') + file, h.placing) && folderFileNames(folder).contains(file);
}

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

    bool stays() const { return state == Kept || state == NotAFile; }
    // The name that the lock, given up while the file stays, gives it: only a name a lock gave.
    QString givenUpName() const { return byLock ? name : QString(); }
};

// What a stopped copy left under way on the name of the lock at lockPath, which this copy now holds
// (stopped: that copy's lock as found, untouched; none when there was none). A file set beside
// the name goes back under the name the lock gives or, when it gives none, under the name its own
// content gives (nameOf), when that name's lock is this one; only where no file bears that name in
// any spelling, never over one. When a file bears it, the one beside it goes only on the lock's
// proof that it is the name's former file (provesFormer). Anything else stays whole, kept.
Beside finishBeside(const QString& lockPath, const ParsedHolder& stopped, const NameFromContent& nameOf)
{
    const QString aside = lockPath + kAsideMark;
    Beside out;
    struct stat st;
    if (::lstat(encoded(aside).constData(), &st) != 0)
        return out;
    if (!S_ISREG(st.st_mode)) {
        out.state = Beside::NotAFile;
        return out;
    }
    const auto keep = [&](FileKeptAside::Why why, const QString& other, const QString& reason) {
        out.state = Beside::Kept;
        out.kept = {aside, out.name, why, other, reason};
        return out;
    };
    out.name = provenName(lockPath, stopped);
    out.byLock = !out.name.isEmpty();
    if (!out.byLock) {
        const ContentName given =
            nameOf ? nameOf(aside)
                   : ContentName{ContentName::Nameless, QString(),
                                 QStringLiteral("son verrou ne dit plus à quel nom il revient")};
        if (given.kind != ContentName::Named)
            return keep(given.kind == ContentName::Nameless  ? FileKeptAside::Nameless
                        : given.kind == ContentName::NotOurs ? FileKeptAside::NotOurs
                                                             : FileKeptAside::Unreadable,
                        QString(), given.reason);
        out.name = given.name;
        if (!isLockOf(lockPath, out.name))
            return keep(FileKeptAside::OtherName, QString(), QString());
    }
    const QString folder = QFileInfo(lockPath).absolutePath();
    const QString named = folder + QLatin1Char('/') + out.name;
    QString other = fileOfName(folder, out.name);
    if (other.isEmpty() && ::lstat(encoded(named).constData(), &st) == 0)
        other = named; // not a plain file, or a name the listing cannot spell
    if (!other.isEmpty()) {
        // A former file that cannot be removed (a folder that refuses it) stays, told as one whose
        // name another file holds.
        if (!provesFormer(lockPath, stopped, out.name) || ::unlink(encoded(aside).constData()) != 0)
            return keep(FileKeptAside::NameTaken, other, QString());
        out.state = Beside::Removed;
        return out;
    }
    if (const int err = renameWithoutReplacing(aside, named); err != 0) {
        out.error = err;
        return keep(FileKeptAside::NotMoved, QString(), fileErrorReason(err));
    }
    out.state = Beside::PutBack;
    return out;
}

// Why a write of the name `file` fails when the file beside it stays where the write cannot do
// without it: what stands there, or why it could not go back.
Result besideFailure(const QString& lockPath, const QString& file, const Beside& found)
{
    const QString aside = lockPath + kAsideMark;
    const QString named = QFileInfo(lockPath).absolutePath() + QLatin1Char('/') + file;
    if (found.state == Beside::NotAFile)
        return notAFileFailure(named, aside, QStringLiteral("où il attend pendant qu'il est remplacé"),
                               notPlainFileReason(aside));
    return Result::failure(writeFailureText(named, asideNotBackReason(aside, fileErrorReason(found.error))));
}

bool writeWhole(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Makes the file at path exclusively with the text, readable by the folder's other users whatever
// this user's file-creation mask, so that they can tell who holds it: 0, or the system's error
// (EEXIST when something is there).
int makeExclusively(const QString& path, const QByteArray& text)
{
    const int fd =
        ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    // A folder that keeps no modes (FAT, SMB without its unix extensions) refuses it harmlessly.
    static_cast<void>(::fchmod(fd, 0644));
    const bool written = writeWhole(fd, text);
    const int err = errno;
    ::close(fd);
    if (!written) {
        ::unlink(encoded(path).constData());
        return err ? err : EIO;
    }
    return 0;
}

// Removes the lock at path, as found, when its holder has stopped and it is still the one found:
// a lock of a lock that a copy stopped while it took a lock over left.
bool removeStopped(const QString& path, const LockFile& found)
{
    return found.isFile() && stopped(path, found) && sameLock(found, readLock(path)) &&
           ::unlink(encoded(path).constData()) == 0;
}

enum class TakeOver { Taken, NotTaken, GuardNotAFile };

// The lock at lockPath, as judged (a stopped copy's), becomes this copy's. Under the lock of the
// lock (the guard, made with guardText), with the stopped copy's lock still in place and still the
// one judged, work finishes what that copy left under way and gives the text of the lock this copy
// makes in its place, or nothing when the name's lock is to go. So a copy stopped at any moment of
// a takeover leaves the stopped copy's lock as it was until the work is done, and the next copy
// judges by it again. A guard that a copy stopped while it took the lock over left is taken for
// stopped as a lock is: it goes, and this copy takes the lock over in that copy's place. NotTaken
// when another copy took the lock first, or holds the guard (guardFound: that guard as found).
TakeOver takeOver(const QString& lockPath, const LockFile& judged, const QByteArray& guardText,
                  const std::function<QByteArray()>& work, LockFile& guardFound)
{
    const QString guard = lockPath + kTakeOverMark;
    for (int attempt = 0;; ++attempt) {
        const int err = makeExclusively(guard, guardText);
        if (err == 0)
            break;
        const LockFile other = readLock(guard);
        if (other.kind == LockFile::NotAFile)
            return TakeOver::GuardNotAFile;
        const bool again =
            attempt < 3 && err == EEXIST && (other.kind == LockFile::Nothing || removeStopped(guard, other));
        if (!again) {
            guardFound = other;
            return TakeOver::NotTaken;
        }
    }
    fileSystemCalls().stepReached(TakingOver);
    // Under the guard, the stopped copy's lock is removed by no one else, and no lock is made while
    // it stands: the one found is still the one judged, and the first lock made after it goes is
    // the next holder, this copy or another.
    bool taken = false;
    if (readLock(guard).text == guardText && sameLock(judged, readLock(lockPath))) {
        const QByteArray next = work();
        taken = ::unlink(encoded(lockPath).constData()) == 0 &&
                (next.isEmpty() || makeExclusively(lockPath, next) == 0);
    }
    ::unlink(encoded(guard).constData());
    return taken ? TakeOver::Taken : TakeOver::NotTaken;
}

QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

QByteArray holderText(const QString& token, const QString& file, bool left = false)
{
    LockHolder h = thisCopyHolder();
    h.token = token;
    h.file = file;
    h.left = left;
    return lockText(h);
}

// Why the lock of path (at lockPath, as last found: lock) could not be had in the time a copy
// waits: what holds it and when it lifts. guard: the lock of that lock as last found, when a copy
// takes the lock over at this moment, or stopped while it did.
QString busyReason(const QString& path, const QString& lockPath, const LockFile& lock, const LockFile& guard)
{
    const QString head =
        QStringLiteral("Le fichier « %1 » ne peut pas être écrit : ").arg(QDir::toNativeSeparators(path));
    if (guard.isFile()) {
        const QString guardPath = lockPath + kTakeOverMark;
        const Judgement j = judge(guardPath, guard);
        const QString when =
            j.byProcess
                ? QStringLiteral("dès que cette copie aura fini, dans un instant")
                : QStringLiteral("au plus tard dans %1 secondes, si la copie qui le reprenait s'est arrêtée")
                      .arg(secondsLeft(j));
        return head + QStringLiteral(
                          "son verrou, laissé par une copie arrêtée, est repris en ce moment par une autre "
                          "copie du programme, qui a fait le fichier caché « %1 ». Il est levé %2 ; "
                          "veuillez réessayer alors.")
                          .arg(QDir::toNativeSeparators(guardPath), when);
    }
    const ParsedHolder parsed = parseHolder(lock.text);
    if (!parsed.complete)
        return head +
               QStringLiteral("son verrou, le fichier caché « %1 », ne dit pas quelle copie du programme le "
                              "tient : une copie le prend en ce moment, ou s'est arrêtée en le prenant. "
                              "Il est levé au plus tard dans %2 secondes ; veuillez réessayer alors.")
                   .arg(QDir::toNativeSeparators(lockPath))
                   .arg(secondsLeft(judge(lockPath, lock)));
    return head +
           QStringLiteral("la copie du programme de la machine « %1 » (processus %2) l'enregistre en ce "
                          "moment. Veuillez réessayer dans un instant ; un verrou laissé par une copie "
                          "arrêtée sur une autre machine est levé au bout de %3 secondes.")
               .arg(parsed.holder.machine)
               .arg(parsed.holder.process)
               .arg(kForeignHolderBound.count());
}

// Writes the lock, still this copy's (made with token), over in place as change makes it: no new
// file, which a folder whose rename cannot replace would not let take its name. A copy stopped
// midway leaves a lock cut short, or with a tail of its former text, which proves nothing. 0, or
// the system's error (EBUSY when the lock is no longer this copy's).
int rewriteOwnLock(const QString& lockPath, const QString& token,
                   const std::function<void(LockHolder&)>& change)
{
    ParsedHolder parsed = parseHolder(readLock(lockPath).text);
    if (!parsed.complete || parsed.holder.token != token)
        return EBUSY;
    change(parsed.holder);
    const QByteArray text = lockText(parsed.holder);
    const int fd = ::open(encoded(lockPath).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    errno = 0;
    const bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size() &&
                         ::ftruncate(fd, text.size()) == 0;
    int err = written ? 0 : (errno ? errno : EIO);
    // A network folder may tell a failed write only when the file is closed.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

// Marks the lock, still this copy's, as given up with work under way on the file beside it, whose
// name it gives as name (none when that file's name is not known).
void markLeft(const QString& lockPath, const QString& token, const QString& name)
{
    static_cast<void>(rewriteOwnLock(lockPath, token, [&name](LockHolder& h) {
        h.left = true;
        h.aside.clear();
        h.placing.clear();
        h.file = name;
    }));
}

// Removes the lock at lockPath while it is still the one this copy made with token.
bool removeOwnLock(const QString& lockPath, const QString& token)
{
    const LockFile mine = readLock(lockPath);
    return mine.isFile() && parseHolder(mine.text).holder.token == token &&
           ::unlink(encoded(lockPath).constData()) == 0;
}

// A lock's name, or the name of a file set beside its name: the prefix, sixteen hexadecimal
// digits as nameLockPath makes them, and the mark given.
bool isLockName(const QString& name, const QString& mark)
{
    if (!name.startsWith(kLockPrefix) || name.size() != kLockPrefix.size() + 16 + mark.size() ||
        !name.endsWith(mark))
        return false;
    for (qsizetype i = kLockPrefix.size(); i < kLockPrefix.size() + 16; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QString asideNotBackReason(const QString& aside, const QString& why)
{
    return QStringLiteral(
               "le fichier qu'il remplace, mis de côté sous « %1 », ne peut pas reprendre son nom (%2) ; "
               "il le reprendra au prochain enregistrement de ce fichier ou au prochain démarrage du "
               "programme ; si son verrou est entre-temps vidé, abîmé ou supprimé à la main, l'un ou "
               "l'autre lui rend le nom que donne son contenu quand c'est un relevé et que nul autre "
               "fichier ne porte ce nom ; sinon le démarrage signale le fichier caché, à renommer à la main")
        .arg(QDir::toNativeSeparators(aside), why);
}

QString asideTakenReason(const QString& aside)
{
    return QStringLiteral(
               "le fichier caché « %1 », où le fichier remplacé attend pendant que le nouveau prend son "
               "nom, contient déjà un fichier mis de côté par un enregistrement interrompu, qui est "
               "gardé : comparez-le à ce fichier, puis supprimez-le ou renommez-le à la main")
        .arg(QDir::toNativeSeparators(aside));
}

LockHolder thisCopyHolder()
{
    LockHolder h = self().holder;
    h.machine = thisMachine();
    return h;
}

QByteArray lockText(const LockHolder& h)
{
    QString text = QStringLiteral("Mirelot\nmachine=%1\nboot=%2\nnamespace=%3\nprocess=%4\nstart=%5\n")
                       .arg(h.machine, h.boot, h.processNamespace)
                       .arg(h.process)
                       .arg(h.start);
    text += QStringLiteral("token=%1\nfile=%2\n").arg(h.token, h.file);
    if (h.left)
        text += QStringLiteral("left=1\n");
    if (!h.aside.isEmpty())
        text += QStringLiteral("aside=%1\n").arg(h.aside);
    if (!h.placing.isEmpty())
        text += QStringLiteral("placing=%1\n").arg(h.placing);
    // Last, so that a lock cut short is told from a whole one.
    text += QStringLiteral("end\n");
    return text.toUtf8();
}

LockState nameLockState(const QString& lockPath)
{
    const LockFile lock = readLock(lockPath);
    if (lock.kind == LockFile::Nothing)
        return LockState::Free;
    if (lock.kind == LockFile::NotAFile)
        return LockState::NotAFile;
    return stopped(lockPath, lock) ? LockState::Stopped : LockState::Live;
}

QString nameLockPath(const QString& path)
{
    const QFileInfo f(path);
    const QByteArray key = f.fileName().normalized(QString::NormalizationForm_C).toCaseFolded().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return f.absolutePath() + QLatin1Char('/') + kLockPrefix + QString::fromLatin1(digest);
}

QString NameLocks::asideWhileReplaced(const QString& path) { return nameLockPath(path) + kAsideMark; }

Result NameLocks::take(const QStringList& paths)
{
    release();
    QList<std::pair<QString, QString>> wanted; // (lock, path)
    for (const QString& path : paths) {
        const QString lock = nameLockPath(path);
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const auto& w) { return w.first == lock; }))
            wanted.append({lock, path});
    }
    std::sort(wanted.begin(), wanted.end());
    const NameFromContent nameOf =
        services().nameFromContent ? NameFromContent(services().nameFromContent) : NameFromContent();
    for (const auto& [lockPath, path] : wanted) {
        const QString token = newToken();
        const QString name = QFileInfo(path).fileName();
        const QByteArray text = holderText(token, name);
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::microseconds(200);
        const auto fail = [this, &token](Result why) {
            setHeld(token, false);
            release();
            return why;
        };
        // The lock, and the lock of the lock, that this copy makes are its own from the start.
        setHeld(token, true);
        // What a stopped copy left under way on the name, finished as soon as this copy holds it.
        Beside found;
        for (;;) {
            const int err = makeExclusively(lockPath, text);
            if (err == 0) {
                found = finishBeside(lockPath, ParsedHolder(), nameOf);
                break;
            }
            if (err != EEXIST)
                return fail(Result::failure(writeFailureText(path, fileErrorReason(err))));
            const LockFile held = readLock(lockPath);
            if (held.kind == LockFile::NotAFile)
                return fail(lockNotAFile(path, lockPath, held.notAFileReason));
            LockFile guard;
            if (held.isFile() && stopped(lockPath, held)) {
                const auto finish = [&] {
                    found = finishBeside(lockPath, parseHolder(held.text), nameOf);
                    return text;
                };
                const TakeOver t = takeOver(lockPath, held, text, finish, guard);
                if (t == TakeOver::Taken)
                    break;
                if (t == TakeOver::GuardNotAFile)
                    return fail(lockNotAFile(path, lockPath + kTakeOverMark,
                                             notPlainFileReason(lockPath + kTakeOverMark)));
            }
            if (std::chrono::steady_clock::now() > until)
                return fail(Result::failure(busyReason(path, lockPath, held, guard)));
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20'000));
        }
        // A file that stays beside the name keeps its lock given up too, so that the next start
        // judges it again and tells it; the write fails when it needs that place now.
        m_held.append({lockPath, token, found.stays(), found.givenUpName()});
        if (found.state == Beside::NotAFile ||
            (found.state == Beside::Kept && found.kept.why == FileKeptAside::NotMoved))
            return fail(besideFailure(lockPath, name, found));
    }
    return Result::success();
}

Result NameLocks::namePlacing(const QString& path, const QString& source)
{
    const QString lock = nameLockPath(path);
    const auto held =
        std::find_if(m_held.cbegin(), m_held.cend(), [&](const Held& h) { return h.lock == lock; });
    struct stat former, placing;
    int err = EBUSY;
    if (held != m_held.cend()) {
        if (::lstat(encoded(path).constData(), &former) != 0 ||
            ::lstat(encoded(source).constData(), &placing) != 0)
            err = errno;
        else
            err = rewriteOwnLock(lock, held->token, [&](LockHolder& h) {
                h.aside = fileIdentity(former);
                h.placing = fileIdentity(placing);
            });
    }
    if (err == 0)
        return Result::success();
    return Result::failure(writeFailureText(
        path, err == EBUSY
                  ? QStringLiteral("son verrou, le fichier caché « %1 », a été repris par une autre copie du "
                                   "programme")
                        .arg(QDir::toNativeSeparators(lock))
                  : QStringLiteral("son verrou, le fichier caché « %1 », ne peut pas être écrit (%2)")
                        .arg(QDir::toNativeSeparators(lock), fileErrorReason(err))));
}

void NameLocks::leaveUnderWay(const QString& path)
{
    const QString lock = nameLockPath(path);
    for (Held& h : m_held)
        if (h.lock == lock && !h.left) {
            h.left = true;
            h.leftName = QFileInfo(path).fileName();
        }
}

void NameLocks::release()
{
    for (const Held& h : std::as_const(m_held)) {
        setHeld(h.token, false);
        // Only while it is still this copy's: a lock taken over meanwhile is the other's.
        if (h.left)
            markLeft(h.lock, h.token, h.leftName);
        else
            static_cast<void>(removeOwnLock(h.lock, h.token));
    }
    m_held.clear();
}

StaleLocksFinished finishStaleNameLocks(const QString& folder, const NameFromContent& nameOf)
{
    StaleLocksFinished out;
    // A folder given as a relative path is the same folder as its absolute path.
    const QString dir = QDir(folder).absolutePath();
    // Every name with a lock, a lock of its lock, or a file set beside it whose lock may be gone.
    QStringList stems;
    for (const QString& name : QDir(dir).entryList({kLockPrefix + QStringLiteral("*")},
                                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (isLockName(name, QString()))
            stems << name;
        else if (isLockName(name, kAsideMark))
            stems << name.chopped(kAsideMark.size());
        else if (isLockName(name, kTakeOverMark))
            stems << name.chopped(kTakeOverMark.size());
    }
    stems.sort();
    stems.removeDuplicates();
    for (const QString& stem : stems) {
        const QString lockPath = dir + QLatin1Char('/') + stem;
        // A lock of the lock that a copy stopped while taking it over left holds it no longer.
        if (const LockFile guard = readLock(lockPath + kTakeOverMark); guard.isFile())
            static_cast<void>(removeStopped(lockPath + kTakeOverMark, guard));
        const LockFile held = readLock(lockPath);
        if (held.kind == LockFile::NotAFile || (held.isFile() && !stopped(lockPath, held)))
            continue;
        const QString token = newToken();
        setHeld(token, true);
        // Finishes what the stopped copy left, told in out. While anything stands beside the name,
        // the lock stays, given up, naming the file only by the name a lock gave it.
        const auto finish = [&](const ParsedHolder& stoppedLock) -> std::optional<QString> {
            const Beside found = finishBeside(lockPath, stoppedLock, nameOf);
            if (found.state == Beside::PutBack)
                out.putBack << found.name;
            else if (found.state == Beside::Kept)
                out.kept << found.kept;
            return found.stays() ? std::optional<QString>(found.givenUpName()) : std::nullopt;
        };
        if (held.kind == LockFile::Nothing) {
            // A file set beside its name whose lock is gone (removed by hand): the name is locked
            // again before anything is done, so that no copy writes it meanwhile.
            if (makeExclusively(lockPath, holderText(token, QString())) == 0) {
                if (const std::optional<QString> left = finish(ParsedHolder()))
                    markLeft(lockPath, token, *left);
                else
                    static_cast<void>(removeOwnLock(lockPath, token));
            }
        } else {
            bool lockGoes = false;
            LockFile guard;
            const auto work = [&] {
                const std::optional<QString> left = finish(parseHolder(held.text));
                lockGoes = !left;
                return left ? holderText(token, *left, true) : QByteArray();
            };
            if (takeOver(lockPath, held, holderText(token, QString()), work, guard) == TakeOver::Taken &&
                lockGoes)
                ++out.removed;
        }
        setHeld(token, false);
    }
    return out;
}

} // namespace platform
