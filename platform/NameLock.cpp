// The locks a save takes and gives back, and the start's clean-up of a folder: a lock made
// exclusively, waited for while its holder may be at work, taken over from a stopped copy under
// the lock of the lock once what that copy left under way is finished; the lock's marks written
// in place; and the start's round of the folder's locks and of the files set beside their names.
// Relies on the lock's text (NameLockText.cpp), the judgement of its holder (NameLockHolder.cpp)
// and that of a file beside its name (NameLockBeside.cpp).
#include "platform/NameLock.h"

#include "platform/FileSystemCalls.h"
#include "platform/NameLockParts.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

using namespace namelock;

namespace {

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

// What came of a takeover.
struct TakeOver
{
    enum Outcome {
        Taken,          // the lock is this copy's, or gone as work asked
        NotTaken,       // another copy took the lock first, or holds its guard (guard: as found)
        GuardNotAFile,  // a link, a folder, a FIFO... at the guard's name: never touched
        LockNotRemoved, // the folder refuses to remove the stopped copy's lock (error: why)
    };
    Outcome outcome = NotTaken;
    LockFile guard;
    int error = 0;
};

// The lock at lockPath, as judged (a stopped copy's), becomes this copy's. Under the lock of the
// lock (the guard, made with guardText), with the stopped copy's lock still in place and still the
// one judged, work finishes what that copy left under way and gives the text of the lock this copy
// makes in its place, or nothing when the name's lock is to go. So a copy stopped at any moment of
// a takeover leaves the stopped copy's lock as it was until the work is done, and the next copy
// judges by it again. A guard that a copy stopped while it took the lock over left is taken for
// stopped as a lock is: it goes, and this copy takes the lock over in that copy's place.
TakeOver takeOver(const QString& lockPath, const LockFile& judged, const QByteArray& guardText,
                  const std::function<QByteArray()>& work)
{
    const QString guard = lockPath + kTakeOverMark;
    for (int attempt = 0;; ++attempt) {
        const int err = makeExclusively(guard, guardText);
        if (err == 0)
            break;
        const LockFile other = readLock(guard);
        if (other.kind == LockFile::NotAFile)
            return {TakeOver::GuardNotAFile, other, 0};
        const bool again =
            attempt < 3 && err == EEXIST && (other.kind == LockFile::Nothing || removeStopped(guard, other));
        if (!again)
            return {TakeOver::NotTaken, other, 0};
    }
    fileSystemCalls().stepReached(TakingOver);
    // Under the guard, the stopped copy's lock is removed by no one else, and no lock is made while
    // it stands: the one found is still the one judged, and the first lock made after it goes is
    // the next holder, this copy or another.
    TakeOver out;
    if (readLock(guard).text == guardText && sameLock(judged, readLock(lockPath))) {
        const QByteArray next = work();
        if (fileSystemCalls().remove(encoded(lockPath).constData()) != 0) {
            const int err = errno;
            out = {err == ENOENT ? TakeOver::NotTaken : TakeOver::LockNotRemoved, {}, err};
        } else if (next.isEmpty() || makeExclusively(lockPath, next) == 0)
            out.outcome = TakeOver::Taken;
    }
    ::unlink(encoded(guard).constData());
    return out;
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
// name it gives as name (none when that file's name is not known). It names the files of a proof
// (aside, placing) only for a former file that the folder refused to remove.
void markLeft(const QString& lockPath, const QString& token, const QString& name, const QString& aside,
              const QString& placing)
{
    static_cast<void>(rewriteOwnLock(lockPath, token, [&](LockHolder& h) {
        h.left = true;
        h.aside = aside;
        h.placing = placing;
        h.file = name;
    }));
}

// The text of this copy's lock of a name whose file beside it was judged (found): it names the files
// of the proof that the folder refused to remove (Beside::proofAside), so that a copy stopped while
// it holds the lock leaves that proof to the next; given up (left) with work under way, with the
// name a lock gave the file.
QByteArray judgedText(const QString& token, const QString& file, const Beside& found, bool left)
{
    LockHolder h = thisCopyHolder();
    h.token = token;
    h.file = file;
    h.left = left;
    h.aside = found.proofAside;
    h.placing = found.proofPlacing;
    return lockText(h);
}

// Removes the lock at lockPath while it is still the one this copy made with token.
bool removeOwnLock(const QString& lockPath, const QString& token)
{
    const LockFile mine = readLock(lockPath);
    return mine.isFile() && parseHolder(mine.text).holder.token == token &&
           ::unlink(encoded(lockPath).constData()) == 0;
}

} // namespace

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
            TakeOver t;
            if (held.isFile() && stopped(lockPath, held)) {
                // The lock this copy makes in the stopped copy's place goes on naming a proof that
                // the folder did not let it act on.
                const auto finish = [&] {
                    found = finishBeside(lockPath, parseHolder(held.text), nameOf);
                    return judgedText(token, name, found, false);
                };
                t = takeOver(lockPath, held, text, finish);
                if (t.outcome == TakeOver::Taken)
                    break;
                if (t.outcome == TakeOver::GuardNotAFile)
                    return fail(lockNotAFile(path, lockPath + kTakeOverMark,
                                             notPlainFileReason(lockPath + kTakeOverMark)));
                // Waiting would not lift it: only a hand can.
                if (t.outcome == TakeOver::LockNotRemoved)
                    return fail(lockNotRemovable(path, lockPath, held, t.error));
            }
            if (std::chrono::steady_clock::now() > until)
                return fail(Result::failure(busyReason(path, lockPath, held, t.guard)));
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20'000));
        }
        // A file that stays beside the name keeps its lock given up too, so that the next start
        // judges it again and tells it; the write fails when it needs that place now.
        m_held.append({lockPath, token, found.stays(), found.givenUpName(), found.proofAside,
                       found.proofPlacing,
                       found.state == Beside::Kept && found.kept.why == FileKeptAside::FormerNotRemoved
                           ? found.kept.reason
                           : QString()});
        if (found.state == Beside::NotAFile ||
            (found.state == Beside::Kept && found.kept.why == FileKeptAside::NotMoved))
            return fail(besideFailure(lockPath, name, found));
    }
    return Result::success();
}

Result NameLocks::namePlacing(const QString& path, const QString& source)
{
    const QString lock = nameLockPath(path);
    const Held* held = heldOf(path);
    struct stat former, placing;
    int err = EBUSY;
    if (held) {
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

void NameLocks::removeFormer(const QString& path)
{
    Held* held = heldOf(path);
    if (!held)
        return;
    const QString& lock = held->lock;
    const QString name = QFileInfo(path).fileName();
    // A lock taken over meanwhile is the other copy's: what stands beside the name is its to judge,
    // or the next start's.
    const ParsedHolder mine = parseHolder(readLock(lock).text);
    if (!mine.complete || mine.holder.token != held->token)
        return;
    if (provesFormer(lock, mine, name)) {
        const QByteArray aside = encoded(lock + kAsideMark);
        if (fileSystemCalls().remove(aside.constData()) == 0)
            return;
        held->formerKept = fileErrorReason(errno);
        held->aside = mine.holder.aside;
        held->placing = mine.holder.placing;
    }
    held->left = true;
    held->leftName = name;
}

QString NameLocks::besideKeptReason(const QString& path) const
{
    const Held* held = heldOf(path);
    return asideTakenReason(asideWhileReplaced(path), held ? held->formerKept : QString());
}

void NameLocks::leaveUnderWay(const QString& path)
{
    if (Held* held = heldOf(path); held && !held->left) {
        held->left = true;
        held->leftName = QFileInfo(path).fileName();
    }
}

NameLocks::Held* NameLocks::heldOf(const QString& path)
{
    const QString lock = nameLockPath(path);
    const auto held =
        std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.lock == lock; });
    return held == m_held.end() ? nullptr : &*held;
}

void NameLocks::release()
{
    for (const Held& h : std::as_const(m_held)) {
        setHeld(h.token, false);
        // Only while it is still this copy's: a lock taken over meanwhile is the other's.
        if (h.left)
            markLeft(h.lock, h.token, h.leftName, h.aside, h.placing);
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
        const QString lockPath = dir + QLatin1Char('/') + stem, guardPath = lockPath + kTakeOverMark;
        // A file beside its name whose lock, or the lock of that lock, names no copy yet is told at
        // once, with when it is taken for a stopped copy's: then a start puts the file back.
        const auto tellWaiting = [&](const QString& inTheWay, const LockFile& found) {
            const QString aside = lockPath + kAsideMark;
            const std::optional<qint64> left = namelessSecondsLeft(inTheWay, found);
            struct stat st;
            if (!left || ::lstat(encoded(aside).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                return;
            const ContentName given = nameOf ? nameOf(aside) : ContentName();
            out.waiting << FileWaitingAside{aside, given.kind == ContentName::Named ? given.name : QString(),
                                            *left};
        };
        // A lock of the lock that a copy stopped while taking it over left holds it no longer.
        if (const LockFile guard = readLock(guardPath); guard.isFile())
            static_cast<void>(removeStopped(guardPath, guard));
        const LockFile held = readLock(lockPath);
        if (held.kind == LockFile::NotAFile)
            continue;
        if (held.isFile() && !stopped(lockPath, held)) {
            tellWaiting(lockPath, held);
            continue;
        }
        const QString token = newToken();
        setHeld(token, true);
        // Finishes what the stopped copy left, told in out. While anything stands beside the name,
        // the lock stays, given up, naming the file only by the name a lock gave it, and the files
        // of a proof that the folder did not let it act on.
        const auto finish = [&](const ParsedHolder& stoppedLock) -> std::optional<Beside> {
            const Beside found = finishBeside(lockPath, stoppedLock, nameOf);
            if (found.state == Beside::PutBack)
                out.putBack << found.name;
            else if (found.state == Beside::Kept)
                out.kept << found.kept;
            return found.stays() ? std::optional<Beside>(found) : std::nullopt;
        };
        if (held.kind == LockFile::Nothing) {
            // A file set beside its name whose lock is gone (removed by hand): the name is locked
            // again before anything is done, so that no copy writes it meanwhile.
            if (makeExclusively(lockPath, holderText(token, QString())) == 0) {
                if (const std::optional<Beside> left = finish(ParsedHolder()))
                    markLeft(lockPath, token, left->givenUpName(), left->proofAside, left->proofPlacing);
                else
                    static_cast<void>(removeOwnLock(lockPath, token));
            }
        } else {
            bool lockGoes = false;
            const auto work = [&] {
                const std::optional<Beside> left = finish(parseHolder(held.text));
                lockGoes = !left;
                return left ? judgedText(token, left->givenUpName(), *left, true) : QByteArray();
            };
            const TakeOver t = takeOver(lockPath, held, holderText(token, QString()), work);
            if (t.outcome == TakeOver::Taken && lockGoes)
                ++out.removed;
            else if (t.outcome == TakeOver::NotTaken && t.guard.isFile())
                tellWaiting(guardPath, t.guard);
        }
        setHeld(token, false);
    }
    return out;
}

} // namespace platform
