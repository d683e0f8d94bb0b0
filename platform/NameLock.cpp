#include "platform/NameLock.h"

#include "platform/FileSystemCalls.h"
#include "platform/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
QByteArray systemFile(const char* path)
{
    char buffer[1024];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

// What tells this boot of the machine from the others: a process number means nothing after it.
const QString& bootId()
{
    static const QString id = QString::fromLatin1(systemFile("/proc/sys/kernel/random/boot_id")).trimmed();
    return id;
}

// When the process started, in the system's ticks since the boot (the 22nd field of its stat);
// -1 when there is no such process. With its number, it tells a process from a later one that
// took the number again.
qint64 processStart(qint64 pid)
{
    const QByteArray stat = systemFile(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name come the state (field 3) and so on: the start is field 22.
    return fields.size() > 19 ? fields[19].toLongLong() : -1;
}

struct Holder
{
    QString machine;
    QString boot;
    qint64 pid = -1;
    qint64 start = -1;
    QString token;
    QString file; // the name of the file locked
    bool complete = false;
};

QByteArray holderText(const QString& token, const QString& file)
{
    static const qint64 pid = ::getpid();
    static const qint64 start = processStart(pid);
    return QStringLiteral("Mirelot\nmachine=%1\nboot=%2\nprocess=%3\nstart=%4\ntoken=%5\nfile=%6\nend\n")
        .arg(thisMachine(), bootId())
        .arg(pid)
        .arg(start)
        .arg(token, file)
        .toUtf8();
}

Holder parseHolder(const QByteArray& text)
{
    Holder h;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = eq < 0 ? line : line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "machine")
            h.machine = value;
        else if (key == "boot")
            h.boot = value;
        else if (key == "process")
            h.pid = value.toLongLong();
        else if (key == "start")
            h.start = value.toLongLong();
        else if (key == "token")
            h.token = value;
        else if (key == "file")
            h.file = value;
        else if (key == "end")
            h.complete = !h.token.isEmpty();
    }
    return h;
}

// A lock file as read: its content and which file it was.
struct LockFile
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    QByteArray text;
};

LockFile readLock(const QString& path)
{
    LockFile out;
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.exists = true;
        out.device = st.st_dev;
        out.inode = st.st_ino;
        out.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.text = QByteArray(buffer, n);
    }
    ::close(fd);
    return out;
}

bool sameLock(const LockFile& a, const LockFile& b)
{
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.text == b.text;
}

// The time of the folder's own clock, in nanoseconds: that of a file made there now (a folder
// shared by machines stamps files by its server's clock, whatever the clock of this one).
qint64 folderNow(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.mirelot-XXXXXX"));
    struct stat st;
    if (probe.open() && ::fstat(probe.handle(), &st) == 0)
        return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether the copy that made the lock has stopped: on this machine, its process is gone (or the
// machine started again since); elsewhere, or when the lock says nothing readable (a copy stopped
// between making it and writing it), the lock is older than the bound by the folder's clock.
bool stopped(const QString& lockPath, const LockFile& lock)
{
    const Holder h = parseHolder(lock.text);
    if (h.complete && h.machine == thisMachine()) {
        if (h.boot != bootId())
            return true;
        return h.start < 0 || processStart(h.pid) != h.start;
    }
    const qint64 age = folderNow(QFileInfo(lockPath).absolutePath()) - lock.modifiedNs;
    return age > std::chrono::duration_cast<std::chrono::nanoseconds>(kForeignHolderBound).count();
}

// What a stopped copy left under way on the name `file`, whose lock this copy now holds: a file set
// beside its name while a new one took it goes back under the name when the name is empty, and
// goes when the name holds the new file.
void finishUnderWay(const QString& lockPath, const QString& file)
{
    const QString aside = lockPath + kAsideMark;
    struct stat st;
    if (::lstat(encoded(aside).constData(), &st) != 0 || file.isEmpty() || file.contains(QLatin1Char('/')))
        return;
    const QString named = QFileInfo(lockPath).absolutePath() + QLatin1Char('/') + file;
    if (::lstat(encoded(named).constData(), &st) == 0)
        ::unlink(encoded(aside).constData());
    else
        fileSystemCalls().rename(encoded(aside).constData(), encoded(named).constData());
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

// Makes the file at path exclusively with the text: 0, or the system's error (EEXIST when it is
// there).
int makeExclusively(const QString& path, const QByteArray& text)
{
    const int fd =
        ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const bool written = writeWhole(fd, text);
    const int err = errno;
    ::close(fd);
    if (!written) {
        ::unlink(encoded(path).constData());
        return err ? err : EIO;
    }
    return 0;
}

// The lock at lockPath, as judged (a stopped copy's), becomes this copy's: the lock is made again
// with text (by any user who may write in the folder, as a removal is). False when another copy
// took it first, or holds the lock of the lock.
bool takeOver(const QString& lockPath, const LockFile& judged, const QByteArray& text)
{
    const QString guard = lockPath + kTakeOverMark;
    if (const int err = makeExclusively(guard, text); err != 0) {
        // A copy stopped while it was taking over: its lock of the lock goes the same way.
        if (const LockFile other = readLock(guard); err == EEXIST && other.exists && stopped(guard, other))
            if (sameLock(other, readLock(guard)))
                ::unlink(encoded(guard).constData());
        return false;
    }
    // Under the lock of the lock, the stopped copy's lock is removed by no one else, and no lock is
    // made while it stands: the one found is still the one judged, and the first lock made after it
    // goes is the next holder, this copy or another.
    bool taken = false;
    if (sameLock(judged, readLock(lockPath)))
        taken = ::unlink(encoded(lockPath).constData()) == 0 && makeExclusively(lockPath, text) == 0;
    ::unlink(encoded(guard).constData());
    return taken;
}

QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

QString busyReason(const QString& path, const LockFile& lock)
{
    const Holder h = parseHolder(lock.text);
    const QString who = h.complete
                            ? QStringLiteral("la copie du programme de la machine « %1 » (processus %2)")
                                  .arg(h.machine)
                                  .arg(h.pid)
                            : QStringLiteral("une autre copie du programme");
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2 l'enregistre en ce moment. Veuillez "
                          "réessayer dans un instant ; un verrou laissé par une copie arrêtée sur une autre "
                          "machine est levé au bout de %3 secondes.")
        .arg(QDir::toNativeSeparators(path), who)
        .arg(kForeignHolderBound.count());
}

} // namespace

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
        const QByteArray text = holderText(token, QFileInfo(path).fileName());
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::microseconds(200);
        for (;;) {
            const int err = makeExclusively(lockPath, text);
            if (err == 0)
                break;
            if (err != EEXIST) {
                release();
                return Result::failure(writeFailureText(path, fileErrorReason(err)));
            }
            const LockFile held = readLock(lockPath);
            if (held.exists && stopped(lockPath, held) && takeOver(lockPath, held, text))
                break;
            if (std::chrono::steady_clock::now() > until) {
                release();
                return Result::failure(busyReason(path, held));
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20'000));
        }
        finishUnderWay(lockPath, QFileInfo(path).fileName());
        m_locks << lockPath;
        m_tokens << token;
    }
    return Result::success();
}

void NameLocks::release()
{
    for (qsizetype i = 0; i < m_locks.size(); ++i)
        // Only while it is still this copy's: a lock taken over meanwhile is the other's.
        if (parseHolder(readLock(m_locks[i]).text).token == m_tokens[i])
            ::unlink(encoded(m_locks[i]).constData());
    m_locks.clear();
    m_tokens.clear();
}

int finishStaleNameLocks(const QString& folder)
{
    int removed = 0;
    const QFileInfoList locks = QDir(folder).entryInfoList({kLockPrefix + QStringLiteral("*")},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : locks) {
        const QString name = entry.fileName();
        if (name.size() != kLockPrefix.size() + 16)
            continue; // the lock of a lock, or a file set aside: each goes with its lock
        const LockFile held = readLock(entry.filePath());
        if (!held.exists || !stopped(entry.filePath(), held))
            continue;
        const QString token = newToken();
        const QString file = parseHolder(held.text).file;
        if (!takeOver(entry.filePath(), held, holderText(token, file)))
            continue;
        finishUnderWay(entry.filePath(), file);
        if (parseHolder(readLock(entry.filePath()).text).token == token &&
            ::unlink(encoded(entry.filePath()).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace platform
