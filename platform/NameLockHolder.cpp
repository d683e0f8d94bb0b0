// The judgement of a lock's holder: the lock file as found (a plain file and its text, or what
// else stands at its name, never opened), whether the copy that made it may still be at work (by
// its process where this copy sees it, by the lock's age on the folder's clock otherwise), and
// what a save kept waiting says of what holds the name. Relies on the lock's text
// (NameLockText.cpp).
#include "platform/NameLockParts.h"

#include "platform/ChildProcess.h"
#include "platform/FileSystemCalls.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace platform {

namespace namelock {

namespace {

// The tokens of the locks this process holds now: a lock naming this process with another token
// is one that it failed to remove.
QMutex g_heldMutex;
QSet<QString> g_held;

bool heldHere(const QString& token)
{
    const QMutexLocker lock(&g_heldMutex);
    return g_held.contains(token);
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
    const ProcessStat found = processStat("/proc/" + QByteArray::number(pid));
    if (found.start < 0)
        return Process::Unseen; // hidden from this user (/proc mounted with hidepid), or just gone
    return found.start == start && !found.ended ? Process::Running : Process::Gone;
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

// How many seconds are left before a lock judged by its age is taken for a stopped copy's.
qint64 secondsLeft(const Judgement& j)
{
    const qint64 left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(kForeignHolderBound).count() - j.ageNs;
    return std::max<qint64>(1, (left + 999'999'999) / 1'000'000'000);
}

} // namespace

void setHeld(const QString& token, bool held)
{
    const QMutexLocker lock(&g_heldMutex);
    if (held)
        g_held.insert(token);
    else
        g_held.remove(token);
}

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

bool stopped(const QString& lockPath, const LockFile& lock) { return judge(lockPath, lock).stopped; }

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

namespace {

// The lock's holder as the user reads it: "la copie du programme de la machine « M » (processus
// N)", or "une copie du programme" for a lock that names none.
QString holderWords(const LockFile& lock)
{
    const ParsedHolder parsed = parseHolder(lock.text);
    if (!parsed.complete)
        return QStringLiteral("une copie du programme");
    return QStringLiteral("la copie du programme de la machine « %1 » (processus %2)")
        .arg(parsed.holder.machine)
        .arg(parsed.holder.process);
}

} // namespace

// Why the lock of path (at lockPath, as last found: lock) could not be had in the time a copy
// waits: what holds it and when it lifts. guard: the lock of that lock as last found, when a copy
// takes the lock over at this moment, or stopped while it did. A copy judged stopped is never said
// to be saving.
QString busyReason(const QString& path, const QString& lockPath, const LockFile& lock, const LockFile& guard)
{
    const QString head =
        QStringLiteral("Le fichier « %1 » ne peut pas être écrit : ").arg(QDir::toNativeSeparators(path));
    if (guard.isFile()) {
        const QString guardPath = lockPath + kTakeOverMark;
        const Judgement j = judge(guardPath, guard);
        const QString when =
            j.byProcess ? QStringLiteral("dès que cette copie aura fini, dans un instant")
                        : QStringLiteral("au plus tard dans %1, si la copie qui le reprenait s'est arrêtée")
                              .arg(durationText(std::chrono::seconds(secondsLeft(j))));
        return head + QStringLiteral(
                          "son verrou, laissé par une copie arrêtée, est repris en ce moment par une autre "
                          "copie du programme, qui a fait le fichier caché « %1 ». Il est levé %2 ; "
                          "veuillez réessayer alors.")
                          .arg(QDir::toNativeSeparators(guardPath), when);
    }
    const Judgement j = judge(lockPath, lock);
    if (j.stopped)
        return head +
               QStringLiteral("son verrou, le fichier caché « %1 », laissé par %2, arrêtée, est repris "
                              "en ce moment par une autre copie du programme. Veuillez réessayer "
                              "dans un instant.")
                   .arg(QDir::toNativeSeparators(lockPath), holderWords(lock));
    if (!parseHolder(lock.text).complete)
        return head +
               QStringLiteral("son verrou, le fichier caché « %1 », ne dit pas quelle copie du programme le "
                              "tient : une copie le prend en ce moment, ou s'est arrêtée en le prenant. "
                              "Il est levé au plus tard dans %2 ; veuillez réessayer alors.")
                   .arg(QDir::toNativeSeparators(lockPath),
                        durationText(std::chrono::seconds(secondsLeft(j))));
    return head + QStringLiteral("%1 l'enregistre en ce moment. Veuillez réessayer dans un instant ; un "
                                 "verrou laissé par une copie arrêtée sur une autre machine est levé au "
                                 "bout de %2.")
                      .arg(holderWords(lock), durationText(kForeignHolderBound));
}

Result lockNotRemovable(const QString& path, const QString& lockPath, const LockFile& lock, int err)
{
    return Result::failure(writeFailureText(
        path, QStringLiteral("son verrou, le fichier caché « %1 », laissé par %2, arrêtée, ne peut pas être "
                             "supprimé (%3) : il doit être supprimé à la main pour que ce fichier puisse "
                             "être enregistré")
                  .arg(QDir::toNativeSeparators(lockPath), holderWords(lock), fileErrorReason(err))));
}

std::optional<qint64> namelessSecondsLeft(const QString& lockPath, const LockFile& lock)
{
    if (!lock.isFile() || parseHolder(lock.text).complete)
        return std::nullopt;
    const Judgement j = judge(lockPath, lock);
    return j.stopped ? std::nullopt : std::optional<qint64>(secondsLeft(j));
}

} // namespace namelock

using namespace namelock;

LockState nameLockState(const QString& lockPath)
{
    const LockFile lock = readLock(lockPath);
    if (lock.kind == LockFile::Nothing)
        return LockState::Free;
    if (lock.kind == LockFile::NotAFile)
        return LockState::NotAFile;
    return stopped(lockPath, lock) ? LockState::Stopped : LockState::Live;
}

} // namespace platform
