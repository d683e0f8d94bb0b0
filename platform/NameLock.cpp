#include "platform/NameLock.h"

#include "platform/FileSystemCalls.h"
#include "platform/FolderFiles.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"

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
        else if (key == "placed")
            h.placed = value;
        else if (key == "end")
            out.complete = !h.token.isEmpty();
    }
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

// Whether the copy that made the lock has stopped. A holder of this very namespace of this boot of
// this machine is judged by its process; this copy itself holds only the locks it knows it holds.
// Any other, or a lock that says nothing readable (a copy stopped between making it and writing
// it, a lock another user left unreadable), is judged by the lock's age by the folder's clock.
bool stopped(const QString& lockPath, const LockFile& lock)
{
    const ParsedHolder parsed = parseHolder(lock.text);
    const LockHolder& h = parsed.holder;
    const LockHolder& me = self().holder;
    if (parsed.complete && h.left)
        return true;
    if (parsed.complete && h.machine == thisMachine() && !me.boot.isEmpty() && h.boot == me.boot &&
        !me.processNamespace.isEmpty() && h.processNamespace == me.processNamespace) {
        if (h.process == me.process && h.start == me.start)
            return !heldHere(h.token);
        if (const Process p = processState(h.process, h.start); p != Process::Unseen)
            return p == Process::Gone;
    }
    const qint64 age = folderNow(QFileInfo(lockPath).absolutePath()) - lock.modifiedNs;
    return age > std::chrono::duration_cast<std::chrono::nanoseconds>(kForeignHolderBound).count();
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

// A file set beside its name as a lock names it: its size and modification time, which a rename
// keeps on every file system, whatever numbers the folder gives its files from one mount to the
// next.
QString asideIdentity(const struct stat& st)
{
    return QStringLiteral("%1:%2").arg(qint64(st.st_size)).arg(nanoseconds(st.st_mtim));
}

// Whether the lock that a stopped copy left (stopped; none when there was no lock) proves that the
// file beside the name `file` is the name's former file, which that copy replaced: the lock is
// whole, not given up, the lock of that name and names it, and says that its holder placed the new
// file while this very file stood beside the name (NameLocks::newFilePlaced); and a plain file
// stands at the name, spelled exactly so. The one judgement of the save and of the start.
bool provesFormer(const QString& lockPath, const ParsedHolder& stopped, const QString& file)
{
    const LockHolder& h = stopped.holder;
    if (!stopped.complete || h.left || h.placed.isEmpty() || provenName(lockPath, stopped) != file)
        return false;
    const QString folder = QFileInfo(lockPath).absolutePath();
    struct stat aside, named;
    return ::lstat(encoded(lockPath + kAsideMark).constData(), &aside) == 0 && S_ISREG(aside.st_mode) &&
           asideIdentity(aside) == h.placed &&
           ::lstat(encoded(folder + QLatin1Char('/') + file).constData(), &named) == 0 &&
           S_ISREG(named.st_mode) && folderFileNames(folder).contains(file);
}

// What became of a file set beside its name.
struct UnderWay
{
    enum State {
        None,      // there was none
        Removed,   // the name held its new file: the one beside it, the former, went
        PutBack,   // it went back under the name
        NotAFile,  // a link, a folder, a FIFO...: not the program's, never touched
        NameTaken, // the name holds another file (other): both stay
        NotMoved,  // the name is free, but the file could not take it (error)
    };
    State state = None;
    QString other;
    int error = 0;
};

// What a stopped copy left under way on the name `file`, whose lock this copy now holds: a file set
// beside its name while a new one took it goes back under the name when no file bears it in any
// spelling, never over one. When the name holds a file, the one beside it goes only when the lock
// the stopped copy left (stopped) proves it the name's former file (provesFormer). Otherwise both
// stay.
UnderWay finishUnderWay(const QString& lockPath, const QString& file, const ParsedHolder& stopped)
{
    const QString aside = lockPath + kAsideMark;
    struct stat st;
    if (::lstat(encoded(aside).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return {UnderWay::NotAFile, {}, 0};
    const QString folder = QFileInfo(lockPath).absolutePath();
    const QString named = folder + QLatin1Char('/') + file;
    QString other = fileOfName(folder, file);
    if (other.isEmpty() && ::lstat(encoded(named).constData(), &st) == 0)
        other = named; // not a plain file, or a name the listing cannot spell
    if (!other.isEmpty()) {
        if (!provesFormer(lockPath, stopped, file))
            return {UnderWay::NameTaken, other, 0};
        ::unlink(encoded(aside).constData());
        return {UnderWay::Removed, {}, 0};
    }
    if (const int err = renameWithoutReplacing(aside, named); err != 0)
        return {UnderWay::NotMoved, QString(), err};
    return {UnderWay::PutBack, {}, 0};
}

// Why a write of the name `file` fails when the file beside it stays: what stands there, or why it
// could not go back.
Result underWayFailure(const QString& lockPath, const QString& file, const UnderWay& done)
{
    const QString aside = lockPath + kAsideMark;
    const QString named = QFileInfo(lockPath).absolutePath() + QLatin1Char('/') + file;
    if (done.state == UnderWay::NotAFile)
        return notAFileFailure(named, aside, QStringLiteral("où il attend pendant qu'il est remplacé"),
                               notPlainFileReason(aside));
    return Result::failure(writeFailureText(named, asideNotBackReason(aside, fileErrorReason(done.error))));
}

// The start's part for a name whose lock it holds: the file set beside it goes back under the name
// its lock gave (file; stopped: the lock as found, judged by finishUnderWay), or, when the lock
// gave none, under the name its own content gives, when that name's lock is this one. One that
// stays is told in out.
void finishAtStart(const QString& lockPath, const QString& file, const ParsedHolder& stopped,
                   const NameFromContent& nameOf, StaleLocksFinished& out)
{
    const QString aside = lockPath + kAsideMark;
    QString name = file;
    if (name.isEmpty()) {
        if (fileMode(aside) < 0)
            return; // none, or not the program's
        const ContentName given =
            nameOf ? nameOf(aside)
                   : ContentName{ContentName::Nameless, QString(),
                                 QStringLiteral("son verrou ne dit plus à quel nom il revient")};
        if (given.kind != ContentName::Named) {
            const FileKeptAside::Why why = given.kind == ContentName::Nameless  ? FileKeptAside::Nameless
                                           : given.kind == ContentName::NotOurs ? FileKeptAside::NotOurs
                                                                                : FileKeptAside::Unreadable;
            out.kept.append({aside, QString(), why, QString(), given.reason});
            return;
        }
        name = given.name;
        if (!isLockOf(lockPath, name)) {
            out.kept.append({aside, name, FileKeptAside::OtherName, QString(), QString()});
            return;
        }
    }
    const UnderWay done = finishUnderWay(lockPath, name, stopped);
    if (done.state == UnderWay::PutBack)
        out.putBack << name;
    else if (done.state == UnderWay::NameTaken)
        out.kept.append({aside, name, FileKeptAside::NameTaken, done.other, QString()});
    else if (done.state == UnderWay::NotMoved)
        out.kept.append({aside, name, FileKeptAside::NotMoved, QString(), fileErrorReason(done.error)});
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

enum class TakeOver { Taken, NotTaken, GuardNotAFile };

// The lock at lockPath, as judged (a stopped copy's), becomes this copy's: the lock is made again
// with text (by any user who may write in the folder, as a removal is). NotTaken when another copy
// took it first, or holds the lock of the lock.
TakeOver takeOver(const QString& lockPath, const LockFile& judged, const QByteArray& text)
{
    const QString guard = lockPath + kTakeOverMark;
    if (const int err = makeExclusively(guard, text); err != 0) {
        // A copy stopped while it was taking over: its lock of the lock goes the same way.
        const LockFile other = readLock(guard);
        if (other.kind == LockFile::NotAFile)
            return TakeOver::GuardNotAFile;
        if (err == EEXIST && other.isFile() && stopped(guard, other) && sameLock(other, readLock(guard)))
            ::unlink(encoded(guard).constData());
        return TakeOver::NotTaken;
    }
    // Under the lock of the lock, the stopped copy's lock is removed by no one else, and no lock is
    // made while it stands: the one found is still the one judged, and the first lock made after it
    // goes is the next holder, this copy or another.
    bool taken = false;
    if (sameLock(judged, readLock(lockPath)))
        taken = ::unlink(encoded(lockPath).constData()) == 0 && makeExclusively(lockPath, text) == 0;
    ::unlink(encoded(guard).constData());
    return taken ? TakeOver::Taken : TakeOver::NotTaken;
}

QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

QByteArray holderText(const QString& token, const QString& file)
{
    LockHolder h = thisCopyHolder();
    h.token = token;
    h.file = file;
    return lockText(h);
}

QString busyReason(const QString& path, const LockFile& lock)
{
    const ParsedHolder parsed = parseHolder(lock.text);
    const QString who = parsed.complete
                            ? QStringLiteral("la copie du programme de la machine « %1 » (processus %2)")
                                  .arg(parsed.holder.machine)
                                  .arg(parsed.holder.process)
                            : QStringLiteral("une autre copie du programme");
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2 l'enregistre en ce moment. Veuillez "
                          "réessayer dans un instant ; un verrou laissé par une copie arrêtée sur une autre "
                          "machine est levé au bout de %3 secondes.")
        .arg(QDir::toNativeSeparators(path), who)
        .arg(kForeignHolderBound.count());
}

// Writes the lock, still this copy's (made with token), over in place as change makes it: no new
// file, which a folder whose rename cannot replace would not let take its name. A copy stopped
// midway leaves a lock cut short, which proves nothing.
void rewriteOwnLock(const QString& lockPath, const QString& token,
                    const std::function<void(LockHolder&)>& change)
{
    ParsedHolder parsed = parseHolder(readLock(lockPath).text);
    if (parsed.holder.token != token)
        return;
    change(parsed.holder);
    const QByteArray text = lockText(parsed.holder);
    const int fd = ::open(encoded(lockPath).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size())
        static_cast<void>(::ftruncate(fd, text.size()));
    ::close(fd);
}

// Marks the lock, still this copy's, as given up with work under way. unnamed: the file beside it
// is not known to be its name's, and the lock names none.
void markLeft(const QString& lockPath, const QString& token, bool unnamed = false)
{
    rewriteOwnLock(lockPath, token, [unnamed](LockHolder& h) {
        h.left = true;
        h.placed.clear();
        if (unnamed)
            h.file.clear();
    });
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
               "programme ; si son verrou est entre-temps vidé, abîmé ou supprimé à la main, le "
               "démarrage lui rend le nom que donne son contenu quand c'est un relevé et que nul autre "
               "fichier ne porte ce nom, et signale sinon le fichier caché, à renommer à la main")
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
    if (!h.placed.isEmpty())
        text += QStringLiteral("placed=%1\n").arg(h.placed);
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
    for (const auto& [lockPath, path] : wanted) {
        const QString token = newToken();
        const QString name = QFileInfo(path).fileName();
        const QByteArray text = holderText(token, name);
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::microseconds(200);
        const auto fail = [this](Result why) {
            release();
            return why;
        };
        // The lock of a stopped copy taken over, as it was found: what may prove a file beside the
        // name to be its former file.
        ParsedHolder stoppedLock;
        for (;;) {
            const int err = makeExclusively(lockPath, text);
            if (err == 0)
                break;
            if (err != EEXIST)
                return fail(Result::failure(writeFailureText(path, fileErrorReason(err))));
            const LockFile held = readLock(lockPath);
            if (held.kind == LockFile::NotAFile)
                return fail(lockNotAFile(path, lockPath, held.notAFileReason));
            if (held.isFile() && stopped(lockPath, held)) {
                const TakeOver t = takeOver(lockPath, held, text);
                if (t == TakeOver::Taken) {
                    stoppedLock = parseHolder(held.text);
                    break;
                }
                if (t == TakeOver::GuardNotAFile)
                    return fail(lockNotAFile(path, lockPath + kTakeOverMark,
                                             notPlainFileReason(lockPath + kTakeOverMark)));
            }
            if (std::chrono::steady_clock::now() > until)
                return fail(Result::failure(busyReason(path, held)));
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20'000));
        }
        m_locks << lockPath;
        m_tokens << token;
        setHeld(token, true);
        const UnderWay finished = finishUnderWay(lockPath, name, stoppedLock);
        if (finished.state == UnderWay::NotAFile || finished.state == UnderWay::NotMoved) {
            m_left << lockPath;
            return fail(underWayFailure(lockPath, name, finished));
        }
        // Beside a name that holds a file, a file no lock proves its former one is kept, and so is
        // the lock, given up and naming none, so that the next start tells it.
        if (finished.state == UnderWay::NameTaken) {
            m_left << lockPath;
            m_unnamed << lockPath;
        }
    }
    return Result::success();
}

void NameLocks::newFilePlaced(const QString& path)
{
    const QString lock = nameLockPath(path);
    const qsizetype i = m_locks.indexOf(lock);
    struct stat aside;
    if (i < 0 || ::lstat(encoded(lock + kAsideMark).constData(), &aside) != 0 || !S_ISREG(aside.st_mode))
        return;
    rewriteOwnLock(lock, m_tokens[i], [&aside](LockHolder& h) { h.placed = asideIdentity(aside); });
}

void NameLocks::leaveUnderWay(const QString& path)
{
    const QString lock = nameLockPath(path);
    if (m_locks.contains(lock) && !m_left.contains(lock))
        m_left << lock;
}

void NameLocks::release()
{
    for (qsizetype i = 0; i < m_locks.size(); ++i) {
        setHeld(m_tokens[i], false);
        // Only while it is still this copy's: a lock taken over meanwhile is the other's.
        if (m_left.contains(m_locks[i]))
            markLeft(m_locks[i], m_tokens[i], m_unnamed.contains(m_locks[i]));
        else
            static_cast<void>(removeOwnLock(m_locks[i], m_tokens[i]));
    }
    m_locks.clear();
    m_tokens.clear();
    m_left.clear();
    m_unnamed.clear();
}

StaleLocksFinished finishStaleNameLocks(const QString& folder, const NameFromContent& nameOf)
{
    StaleLocksFinished out;
    // A folder given as a relative path is the same folder as its absolute path.
    const QString dir = QDir(folder).absolutePath();
    // Every name with a lock, or with a file set beside it whose lock may be gone.
    QStringList stems;
    for (const QString& name : QDir(dir).entryList({kLockPrefix + QStringLiteral("*")},
                                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (isLockName(name, QString()))
            stems << name;
        else if (isLockName(name, kAsideMark))
            stems << name.chopped(kAsideMark.size());
    }
    stems.sort();
    stems.removeDuplicates();
    for (const QString& stem : stems) {
        const QString lockPath = dir + QLatin1Char('/') + stem;
        const LockFile held = readLock(lockPath);
        const QString token = newToken();
        QString file;
        ParsedHolder stoppedLock;
        if (held.kind == LockFile::NotAFile)
            continue;
        if (held.kind == LockFile::Nothing) {
            // A file set beside its name whose lock is gone (removed by hand): the name is locked
            // again before anything is done, so that no copy writes it meanwhile.
            if (makeExclusively(lockPath, holderText(token, QString())) != 0)
                continue;
        } else {
            if (!stopped(lockPath, held))
                continue;
            stoppedLock = parseHolder(held.text);
            file = provenName(lockPath, stoppedLock);
            if (takeOver(lockPath, held, holderText(token, file)) != TakeOver::Taken)
                continue;
        }
        setHeld(token, true);
        finishAtStart(lockPath, file, stoppedLock, nameOf, out);
        // A file that has not gone back keeps its lock, given up again, for the next copy.
        if (struct stat st; ::lstat(encoded(lockPath + kAsideMark).constData(), &st) == 0)
            markLeft(lockPath, token, file.isEmpty());
        else if (removeOwnLock(lockPath, token) && held.kind != LockFile::Nothing)
            ++out.removed;
        setHeld(token, false);
    }
    return out;
}

} // namespace platform
