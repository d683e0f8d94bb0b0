// The lock's text and its grammar: what a lock says (its holder, the name it locks, the files it
// names while a file stands beside that name), written by one routine and read back only as that
// routine writes it; the lock's name from the name it locks; and this copy as a lock names it
// (machine, boot, process namespace, process and its start, read from /proc). Relies on nothing
// of the other rooms.
#include "platform/NameLockParts.h"

#include "platform/FileSystemCalls.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace namelock {

namespace {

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

} // namespace

QString thisMachine()
{
    char name[256] = {};
    if (fileSystemCalls().machineName(name, sizeof name - 1) != 0)
        return QStringLiteral("?");
    return QString::fromUtf8(name);
}

// Its state and start are the 3rd and 22nd fields of its stat.
ProcessStat processStat(const QByteArray& procFolder)
{
    const QByteArray stat = systemFile(procFolder + "/stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name come the state (field 3) and so on: the start is field 22.
    if (fields.size() <= 19)
        return {};
    // A zombie (Z) has exited, and only waits for its parent to read its end; X is the instant after.
    return {fields[19].toLongLong(), fields[0] == "Z" || fields[0] == "X"};
}

const Self& self()
{
    static const Self s = [] {
        Self out;
        out.holder.boot = QString::fromLatin1(systemFile("/proc/sys/kernel/random/boot_id")).trimmed();
        out.holder.processNamespace = systemLink("/proc/self/ns/pid");
        out.holder.process = ::getpid();
        out.holder.start = processStat("/proc/self").start;
        out.procIsOurs = systemLink("/proc/self") == QString::number(out.holder.process);
        return out;
    }();
    return s;
}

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

QString newToken() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

QByteArray holderText(const QString& token, const QString& file, bool left)
{
    LockHolder h = thisCopyHolder();
    h.token = token;
    h.file = file;
    h.left = left;
    return lockText(h);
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

} // namespace namelock

using namespace namelock;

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

QString nameLockPath(const QString& path)
{
    const QFileInfo f(path);
    const QByteArray key = f.fileName().normalized(QString::NormalizationForm_C).toCaseFolded().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return f.absolutePath() + QLatin1Char('/') + kLockPrefix + QString::fromLatin1(digest);
}

} // namespace platform
