#include "platform/SaveFile.h"

#include "platform/FileSystemCalls.h"
#include "platform/FolderFiles.h"
#include "platform/Leftovers.h"
#include "platform/NameLock.h"
#include "platform/PlainFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The temporary file of a save, hidden in the target's folder: its name is short whatever the
// target's, so that any name the file system takes can be written and written again, and the
// rename that puts it in place stays on one file system. It is locked while the save writes it, so
// that the next start of the program can tell it from one that a copy killed midway left.
const QString kTemporaryPrefix = QStringLiteral(".mirelot-");
const QString kTemporaryName = QLatin1Char('/') + kTemporaryPrefix + QStringLiteral("XXXXXX");

// Opens the temporary file and locks it (a file system without locks leaves it unlocked: the
// start-up leaves alone a file changed in the last minute).
bool openLocked(QTemporaryFile& out)
{
    if (!out.open())
        return false;
    static_cast<void>(leftovers::lockNow(out.handle()));
    return true;
}

// The mode a new file gets from the user's file-creation mask. The temporary file is created
// private (0600); a new file should look like any other the user makes.
mode_t usualMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// Why the target's folder cannot take the file, judged before writing (errno is not always kept
// by the time a temporary file reports an open failure).
int folderProblem(const QString& path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return ENOENT;
    if (!folder.isDir())
        return ENOTDIR;
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return EROFS;
    if (!folder.isWritable())
        return EACCES;
    // A file that another copy replaces or sets aside at this moment is not a refused one.
    if (::access(QFile::encodeName(target.filePath()).constData(), W_OK) != 0 && errno == EACCES)
        return EACCES;
    return 0;
}

Result failure(const QString& path, int errorNumber, const QString& why = QString())
{
    return Result::failure(writeFailureText(path, why.isEmpty() ? fileErrorReason(errorNumber) : why));
}

FileVersion versionOf(const struct stat& st)
{
    FileVersion s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

// The inode's generation: a number the file system gives each new inode, so that a file made
// with the number of one removed meanwhile is told from it. 0 where the file system has none.
quint64 generationOf(int handle)
{
    // The request is declared for a long, and a file system that passes it on (FUSE) writes that
    // many bytes.
    long generation = 0;
    static_assert(sizeof(generation) == _IOC_SIZE(FS_IOC_GETVERSION));
    return ::ioctl(handle, FS_IOC_GETVERSION, &generation) == 0 ? quint64(generation) : 0;
}

// Writes the bytes whole into the temporary file, on disk when it returns; false, errno set, when
// it cannot.
bool writeWhole(QTemporaryFile& out, const QByteArray& bytes)
{
    errno = 0;
    return out.write(bytes) == bytes.size() && out.flush() && out.error() == QFileDevice::NoError;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

} // namespace

int renameWithoutReplacing(const QString& from, const QString& to)
{
    const FileSystemCalls& calls = fileSystemCalls();
    if (calls.renameWithFlags(encoded(from).constData(), encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system without renameat2's flags (FUSE passthroughs, CIFS, network folders): the
    // name is checked free, then taken.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat st;
    if (::lstat(encoded(to).constData(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return calls.rename(encoded(from).constData(), encoded(to).constData()) == 0 ? 0 : errno;
}

QString fileErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("le disque est plein");
    case EACCES:
    case EPERM:
        return QStringLiteral("l'accès est refusé");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le dossier n'existe pas");
    case EROFS:
        return QStringLiteral("le système de fichiers est en lecture seule");
    case EEXIST:
        return QStringLiteral("un fichier de ce nom existe déjà");
    case ENAMETOOLONG:
        return QStringLiteral("le nom est trop long");
    default:
        return QStringLiteral("une erreur du système de fichiers s'est produite");
    }
}

QString writeFailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString readFailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

namespace {

// What a save writes to: the path itself, or, for a file of the user's own that is a symbolic link,
// the file it names (followedPath). A link in the data folder is refused, and so is anything
// there but a plain file, with what stands there.
ResultOf<QString> saveTarget(const QString& path, Links links)
{
    if (links == Links::Follow)
        return followedPath(path);
    // A link is neither written through (its file may be anywhere) nor replaced by a file; nor is
    // a folder, a FIFO or a device.
    if (const QString why = notPlainFileReason(path); !why.isEmpty())
        return ResultOf<QString>::failure(failure(path, 0, why));
    return ResultOf<QString>::success(path);
}

} // namespace

Result saveFile(const QString& path, const ContentWriter& writer, Links links)
{
    const ResultOf<QString> target = saveTarget(path, links);
    if (!target)
        return target.result;
    const QByteArray name = QFile::encodeName(target.value);
    if (const int problem = folderProblem(target.value))
        return failure(path, problem);
    // The mode of the file replaced (never a link's), or the user's usual one for a new file.
    struct stat replaced = {};
    const mode_t mode = ::lstat(name.constData(), &replaced) == 0 ? replaced.st_mode & 07777 : usualMode();

    QTemporaryFile out(QFileInfo(target.value).absolutePath() + kTemporaryName);
    errno = 0;
    if (!openLocked(out))
        return failure(path, errno);

    // On any failure the temporary file goes with out, and the target is untouched.
    errno = 0;
    if (const Result written = writer(out); !written)
        return failure(path, errno, written.error);
    errno = 0;
    if (!out.flush() || out.error() != QFileDevice::NoError || ::fsync(out.handle()) != 0 ||
        ::fchmod(out.handle(), mode) != 0)
        return failure(path, errno);

    errno = 0;
    if (::rename(QFile::encodeName(out.fileName()).constData(), name.constData()) != 0)
        return failure(path, errno);
    out.setAutoRemove(false);
    return Result::success();
}

Result saveFile(const QString& path, const QByteArray& bytes, Links links)
{
    return saveFile(
        path,
        [&bytes](QIODevice& out) {
            return out.write(bytes) == bytes.size() ? Result::success() : Result::failure(QString());
        },
        links);
}

Result saveFileFrom(const QString& path, const QString& source, Links links)
{
    QFile in;
    const ResultOf<bool> opened = openPlainFile(in, source, Links::Follow);
    if (!opened.value) {
        const QString unread =
            writeFailureText(path, QStringLiteral("le fichier provisoire ne peut pas être relu"));
        return Result::failure(opened ? unread : unread + QLatin1Char(' ') + opened.result.error);
    }
    return saveFile(
        path,
        [&in](QIODevice& out) {
            QByteArray block(1 << 20, Qt::Uninitialized);
            for (;;) {
                const qint64 n = in.read(block.data(), block.size());
                if (n < 0)
                    return Result::failure(QStringLiteral("le fichier provisoire ne peut pas être relu"));
                if (n == 0)
                    return Result::success();
                if (out.write(block.constData(), n) != n)
                    return Result::failure(QString()); // the system's error says why
            }
        },
        links);
}

FileVersion fileVersion(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return FileVersion();
    FileVersion v = versionOf(st);
    if (S_ISREG(st.st_mode)) {
        // The generation needs the file open; a file that cannot be opened (no read permission)
        // is told by the rest.
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat opened;
            if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
                v.generation = generationOf(fd);
            ::close(fd);
        }
    }
    return v;
}

FileVersion openedFileVersion(int handle)
{
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return FileVersion();
    FileVersion v = versionOf(st);
    v.generation = generationOf(handle);
    return v;
}

ResultOf<QString> followedPath(const QString& path)
{
    using Target = ResultOf<QString>;
    QString named = path;
    // A chain of links ends at the file, or at the name of one to come; the system follows no more
    // than forty.
    for (int links = 0; links <= 40; ++links) {
        struct stat st;
        if (::lstat(QFile::encodeName(named).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // A folder, a FIFO or a device at the name itself is not replaced by a file either.
            if (named == path) {
                if (const QString why = notPlainFileReason(path); !why.isEmpty())
                    return Target::failure(failure(path, 0, why));
                return Target::success(path);
            }
            if (const QString why = notPlainFileReason(named); !why.isEmpty())
                return Target::failure(failure(path, 0,
                                               QStringLiteral("c'est un lien symbolique vers « %1 », et %2")
                                                   .arg(QDir::toNativeSeparators(named), why)));
            return Target::success(named);
        }
        named = QFileInfo(named).symLinkTarget();
    }
    return Target::failure(failure(path, ELOOP, QStringLiteral("c'est un lien symbolique sans fin")));
}

int fileMode(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
               ? int(st.st_mode & 07777)
               : -1;
}

namespace {

GuardedResult failedWrite(const QString& path, int err, const QString& why = QString())
{
    return {GuardedResult::Failed, failure(path, err, why), {}, {}};
}

// A file that is no plain file is neither replaced nor renamed: a link of the data folder is no
// record of it, and the file it names may be anywhere.
GuardedResult notPlainFile(const QString& path) { return failedWrite(path, EIO, notPlainFileReason(path)); }

GuardedResult changed(const QString& path, const FileVersion& found)
{
    return {GuardedResult::Changed, Result::success(), found, path};
}

GuardedResult gone(const QString& path) { return {GuardedResult::Gone, Result::success(), {}, path}; }

// Renames source over target, whose name's lock the caller holds: in one step, or, on a folder
// whose rename cannot replace a file, through the target set beside its name for a moment. Before
// either moves, the lock names both files: should this copy stop once the new file holds the name,
// it proves the file beside it the former one, which the next copy removes. This copy removes it on
// that same proof, while the lock is still its own: a copy stalled past the lock's bound, whose
// lock another copy took over, leaves whatever it finds beside the name for the next start to
// tell. A target that cannot go back under its name after a failure stays beside it with its lock,
// left with the work under way: the next copy that needs the name, or the next start, puts it back.
Result renameOver(const QString& source, const QString& target, NameLocks& locks)
{
    const FileSystemCalls& calls = fileSystemCalls();
    if (calls.rename(encoded(source).constData(), encoded(target).constData()) == 0)
        return Result::success();
    const int err = errno;
    struct stat st;
    if ((err != EEXIST && err != EACCES && err != EPERM) || ::lstat(encoded(target).constData(), &st) != 0)
        return failure(target, err);
    const QString aside = NameLocks::asideWhileReplaced(target);
    if (::lstat(encoded(aside).constData(), &st) == 0)
        return failure(target, EEXIST, locks.besideKeptReason(target));
    if (Result named = locks.namePlacing(target, source); !named)
        return named;
    calls.stepReached(PlacingNamed);
    if (calls.rename(encoded(target).constData(), encoded(aside).constData()) != 0)
        return failure(target, err);
    calls.stepReached(SetAside);
    if (calls.rename(encoded(source).constData(), encoded(target).constData()) != 0) {
        const int second = errno;
        if (calls.rename(encoded(aside).constData(), encoded(target).constData()) != 0) {
            locks.leaveUnderWay(target);
            return failure(target, second,
                           fileErrorReason(second) + QStringLiteral(" ; ") +
                               asideNotBackReason(aside, fileErrorReason(errno)));
        }
        return failure(target, second);
    }
    calls.stepReached(PlacedBeside);
    locks.removeFormer(target);
    return Result::success();
}

// The checks of placeFile under the locks: Done (a name free, or the versions expected) or the
// outcome to give. The file at the target's name, when any, is left in present.
GuardedResult checkPlacement(const Placement& p, struct stat& present, bool& isPresent)
{
    const GuardedResult ok{GuardedResult::Done, Result::success(), {}, {}};
    struct stat from = {};
    if (!p.from.isEmpty()) {
        if (::lstat(encoded(p.from).constData(), &from) != 0)
            return errno == ENOENT ? gone(p.from) : failedWrite(p.from, errno);
        if (!S_ISREG(from.st_mode))
            return notPlainFile(p.from);
        if (const FileVersion found = fileVersion(p.from); !(found == p.fromExpected))
            return changed(p.from, found);
    }
    isPresent = ::lstat(encoded(p.path).constData(), &present) == 0;
    if (!isPresent && errno != ENOENT)
        return failedWrite(p.path, errno);
    if (isPresent && !S_ISREG(present.st_mode))
        return notPlainFile(p.path);
    if (p.expected.exists()) {
        if (!isPresent)
            return gone(p.path);
        if (const FileVersion found = fileVersion(p.path); !(found == p.expected))
            return changed(p.path, found);
        return ok;
    }
    // A new name: free in every spelling, but for the file that takes it (a change of case).
    const QFileInfo target(p.path);
    const QString other = isPresent ? p.path : fileOfName(target.absolutePath(), target.fileName());
    if (other.isEmpty())
        return ok;
    struct stat st;
    if (!p.from.isEmpty() && ::lstat(encoded(other).constData(), &st) == 0 && st.st_dev == from.st_dev &&
        st.st_ino == from.st_ino)
        return ok;
    return changed(other, fileVersion(other));
}

} // namespace

GuardedResult placeFile(const Placement& p, const QByteArray* bytes)
{
    const QString folder = QFileInfo(p.path).absolutePath();
    // The new content is written before the locks are taken, so that they are held for its sync,
    // the checks and the renames only. It is synced under them: a file made just after a sync
    // waits for the file system's journal, and the lock is a file made.
    std::optional<QTemporaryFile> out;
    if (bytes) {
        if (const int problem = folderProblem(p.path))
            return failedWrite(p.path, problem);
        out.emplace(folder + kTemporaryName);
        errno = 0;
        if (!openLocked(*out))
            return failedWrite(p.path, errno);
        if (!writeWhole(*out, *bytes))
            return failedWrite(p.path, errno); // the temporary file goes with out
    }
    NameLocks locks;
    if (Result locked = locks.take(p.from.isEmpty() ? QStringList{p.path} : QStringList{p.path, p.from});
        !locked)
        return {GuardedResult::Failed, std::move(locked), {}, {}};
    fileSystemCalls().stepReached(NamesLocked);
    if (out) {
        errno = 0;
        if (::fsync(out->handle()) != 0)
            return failedWrite(p.path, errno);
        fileSystemCalls().stepReached(ContentWritten);
    }
    struct stat present = {};
    bool isPresent = false;
    if (GuardedResult checked = checkPlacement(p, present, isPresent); checked.outcome != GuardedResult::Done)
        return checked;
    fileSystemCalls().stepReached(VersionsChecked);

    // The mode of the file replaced, or of the one renamed (never a link's).
    const int mode = p.mode >= 0         ? p.mode
                     : isPresent         ? int(present.st_mode & 07777)
                     : !p.from.isEmpty() ? fileMode(p.from)
                                         : -1;
    FileVersion version = p.fromExpected;
    if (out) {
        struct stat own;
        if (::fchmod(out->handle(), mode >= 0 ? mode_t(mode) : usualMode()) != 0 ||
            ::fstat(out->handle(), &own) != 0)
            return failedWrite(p.path, errno);
        version = versionOf(own);
        version.generation = generationOf(out->handle());
    }
    // A record renamed by its save takes its new name first, so that it bears one name at every
    // moment, then its new content.
    if (!p.from.isEmpty()) {
        if (Result renamed = renameOver(p.from, p.path, locks); !renamed) {
            GuardedResult refused{GuardedResult::Failed, std::move(renamed), {}, {}};
            refused.renameRefused = true;
            return refused;
        }
        fileSystemCalls().stepReached(FormerNameLeft);
    }
    if (out) {
        if (Result placed = renameOver(out->fileName(), p.path, locks); !placed) {
            GuardedResult failed{GuardedResult::Failed, std::move(placed), {}, {}};
            // The record goes back to its former name; where it cannot, the caller learns the name
            // it bears now.
            if (!p.from.isEmpty() &&
                fileSystemCalls().rename(encoded(p.path).constData(), encoded(p.from).constData()) != 0) {
                failed.movedWithoutContent = true;
                failed.version = p.fromExpected;
                failed.file = p.path;
            }
            return failed;
        }
        out->setAutoRemove(false);
        fileSystemCalls().stepReached(NewContentPlaced);
    }
    return {GuardedResult::Done, Result::success(), version, {}};
}

GuardedResult replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& expected)
{
    if (!expected.exists())
        return gone(path);
    return placeFile({path, expected, {}, {}, -1}, &bytes);
}

Result saveNewFile(const QString& path, const QByteArray& bytes, FileVersion* written, int mode)
{
    const GuardedResult placed = placeFile({path, {}, {}, {}, mode}, &bytes);
    if (placed.outcome == GuardedResult::Changed)
        return failure(path, EEXIST);
    if (placed.outcome == GuardedResult::Done && written)
        *written = placed.version;
    return placed.result;
}

Result renameFile(const QString& from, const QString& to)
{
    const auto refused = [&](const QString& why) {
        return Result::failure(QStringLiteral("Le fichier « %1 » ne peut pas être renommé : %2.")
                                   .arg(QDir::toNativeSeparators(from), why));
    };
    // The file is renamed whatever its content: one written meanwhile is renamed as it is now.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const GuardedResult moved = placeFile({to, {}, from, fileVersion(from), -1}, nullptr);
        switch (moved.outcome) {
        case GuardedResult::Done:
            return Result::success();
        case GuardedResult::Gone:
            return refused(QStringLiteral("il n'existe plus"));
        case GuardedResult::Failed:
            return moved.result;
        case GuardedResult::Changed:
            if (moved.file != from)
                return Result::failure(QStringLiteral("Le fichier %1 existe déjà.").arg(moved.file));
            break;
        }
    }
    return refused(QStringLiteral("un autre programme le modifie sans cesse"));
}

int removeLeftoverSaveFiles(const QString& folder, std::chrono::seconds settling)
{
    const leftovers::Kind saves{
        kTemporaryPrefix, QDir::Files,
        [](const QString& path) {
            const int fd =
                ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return leftovers::kHeld;
            struct stat st;
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !leftovers::lockNow(fd)) {
                ::close(fd);
                return leftovers::kHeld;
            }
            return fd;
        },
        // Only the very file locked: not one that took its name meanwhile.
        [](const QString& path, int lock) {
            struct stat locked, named;
            const QByteArray name = QFile::encodeName(path);
            return ::fstat(lock, &locked) == 0 && ::lstat(name.constData(), &named) == 0 &&
                   locked.st_dev == named.st_dev && locked.st_ino == named.st_ino &&
                   ::unlink(name.constData()) == 0;
        }};
    return leftovers::removeFrom(folder, saves, settling);
}

} // namespace platform
