// The locks of the names of a shared folder: a copy killed at any step of a guarded write leaves
// each file under one name, old or new, and nothing that the next start or the next copy must
// guess about; a lock is waited for only while its holder may be at work, whoever and wherever it
// is; what the program did not make at a lock's name is never touched.

#include "platform/FileSystemCalls.h"
#include "platform/NameLock.h"
#include "platform/SaveFile.h"
#include "tests/support/LimitedFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::GuardedResult;
using testing_support::LimitedFileSystem;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// Names of the longest length a folder takes (255 bytes), which keep it through every step.
const QString kRecord = QStringLiteral("SHOC-80~Amiens~") + QString(221, QLatin1Char('A')) +
                        QStringLiteral("~Passage N1.FLX2009");
const QString kOther = QStringLiteral("SHOC-80~Amiens~") + QString(110, QChar(0xE9)) + QStringLiteral("e") +
                       QStringLiteral("~Passage N1.FLX2009");

QStringList names(const QString& folder, bool hidden)
{
    QStringList out;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (n.startsWith(u'.') == hidden)
            out << n;
    return out;
}

// Runs the helper copy's operation, killed at the step given (0: not killed); what it printed.
QString runKilled(const QString& op, const QString& folder, int folderKind, int step)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(LimitedFileSystem::kEnvironmentVariable, QString::number(folderKind));
    env.insert(LimitedFileSystem::kStopEnvironmentVariable, QString::number(step));
    copy.setProcessEnvironment(env);
    copy.start(QStringLiteral(MIRELOT_PLACEMENT_COPY), {op, folder + u'/' + kRecord, folder + u'/' + kOther});
    copy.waitForFinished(20000);
    return QString::fromUtf8(copy.readAllStandardOutput()).trimmed();
}

// What the start of the program does in the data folder.
void start(const QString& folder)
{
    static_cast<void>(platform::finishStaleNameLocks(folder));
    static_cast<void>(platform::removeLeftoverSaveFiles(folder, std::chrono::seconds(0)));
}

} // namespace

class KilledWriteTest : public ::testing::TestWithParam<int>
{
};

// Killed after any step of a replacement, a new file, a rename by a save or a rename alone, then
// started again, or followed by the next copy that takes the names' locks: the file is under one
// name, whole however long, with its former content or its new one, and the folder holds nothing
// else; the next write takes the names' locks at once.
TEST_P(KilledWriteTest, AKilledCopyLeavesEachFileUnderOneNameAndNothingElse)
{
    struct Case
    {
        const char* op;
        QStringList names;    // the names the file may bear after the kill
        QStringList contents; // and its contents
    };
    const Case cases[] = {
        {"replace", {kRecord}, {"ancien", "nouveau"}},
        {"new", {QString(), kRecord}, {"nouveau"}},
        {"rename", {kRecord, kOther}, {"ancien", "nouveau"}},
        {"move", {kRecord, kOther}, {"ancien"}},
    };
    for (const Case& c : cases) {
        // Each step twice: followed by the start, then by the next copy.
        for (int run = 0; run <= 2 * platform::NewContentPlaced + 1; ++run) {
            const int step = run / 2;
            const bool byStart = run % 2 == 0;
            if (step == platform::TakingOver)
                continue; // a fresh folder has no lock to take over
            SCOPED_TRACE(std::string(c.op) + " killed at step " + std::to_string(step) +
                         (byStart ? ", then the start" : ", then the next copy"));
            QTemporaryDir dir;
            const QString folder = dir.path();
            if (QByteArray(c.op) != "new")
                writeBytes(folder + u'/' + kRecord, "ancien");
            const QString said = runKilled(QString::fromLatin1(c.op), folder, GetParam(), step);
            if (step == 0) {
                EXPECT_EQ(said, QStringLiteral("done"));
            }
            const LimitedFileSystem limited(GetParam());
            if (byStart) {
                start(folder);
            } else {
                platform::NameLocks next;
                ASSERT_TRUE(next.take({folder + u'/' + kRecord, folder + u'/' + kOther}).ok);
            }
            QStringList hidden = names(folder, true);
            if (!byStart) // a killed save's temporary file is the start's to remove
                hidden = hidden.filter(QStringLiteral(".mirelot-verrou-"));
            EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
            const QStringList left = names(folder, false);
            ASSERT_LE(left.size(), 1) << left.join(' ').toStdString();
            EXPECT_TRUE(c.names.contains(left.value(0))) << left.value(0).toStdString();
            if (left.isEmpty())
                continue;
            const QString path = folder + u'/' + left[0];
            EXPECT_TRUE(c.contents.contains(QString::fromUtf8(readBytes(path))))
                << readBytes(path).toStdString();
            const auto before = std::chrono::steady_clock::now();
            EXPECT_EQ(platform::replaceFile(path, "suite", platform::fileVersion(path)).outcome,
                      GuardedResult::Done);
            EXPECT_LT(std::chrono::steady_clock::now() - before, platform::kLockWait / 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, KilledWriteTest,
                         ::testing::Values(0, testing_support::NoRenameFlags,
                                           testing_support::NoRenameFlags |
                                               testing_support::RenameKeepsTarget));

// On a folder whose rename cannot replace a file, a copy killed while the file it replaces stands
// beside its name leaves the name free: the next copy that takes the name's lock puts the file
// back before it looks at it, and writes over it as it expected.
TEST(NameLocks, TheNextCopyFinishesWhatAKilledOneLeftUnderWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kRecord);
    writeBytes(path, "ancien");
    const platform::FileVersion read = platform::fileVersion(path);
    const int kind = testing_support::NoRenameFlags | testing_support::RenameKeepsTarget;
    runKilled(QStringLiteral("replace"), dir.path(), kind, platform::SetAside);
    EXPECT_TRUE(names(dir.path(), false).isEmpty()) << "the name is free while the file stands beside it";

    const LimitedFileSystem limited(kind);
    const GuardedResult written = platform::replaceFile(path, "suite", read);
    EXPECT_EQ(written.outcome, GuardedResult::Done) << written.result.error.toStdString();
    EXPECT_EQ(readBytes(path), "suite");
    EXPECT_EQ(names(dir.path(), false), QStringList{kRecord});
    start(dir.path());
    EXPECT_TRUE(names(dir.path(), true).isEmpty());
}

// On a folder whose rename cannot replace a file, a save killed while the file it replaces stands
// beside its name, then a copy killed while it took that lock over, its lock of the lock left: that
// copy holds the lock no longer. The next start puts the file back the same start; the next save
// writes at once. One made this instant is waited for, then told for what it is.
TEST(NameLocks, ACopyKilledWhileItTookALockOverHoldsItNoLonger)
{
    const int kind = testing_support::NoRenameFlags | testing_support::RenameKeepsTarget;
    // The copy killed taking it over: a save, a start, or none but a lock of the lock that says
    // nothing, left long ago.
    const auto leaveGuard = [&](const QString& taker, const QString& folder) {
        if (!taker.isEmpty())
            return static_cast<void>(runKilled(taker, folder, kind, platform::TakingOver));
        const QByteArray guard = QFile::encodeName(platform::nameLockPath(folder + u'/' + kRecord) + u'+');
        writeBytes(QFile::decodeName(guard), QByteArray());
        const timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, guard.constData(), aMinuteAgo, 0);
    };
    const QString takers[] = {QStringLiteral("new"), QStringLiteral("start"), QString()};
    for (const QString& taker : takers) {
        for (const bool byStart : {true, false}) {
            SCOPED_TRACE(taker.toStdString() + (byStart ? ", then the start" : ", then a save"));
            QTemporaryDir dir;
            const QString path = dir.filePath(kRecord);
            writeBytes(path, "ancien");
            const platform::FileVersion read = platform::fileVersion(path);
            runKilled(QStringLiteral("replace"), dir.path(), kind, platform::SetAside);
            leaveGuard(taker, dir.path());
            ASSERT_TRUE(QFile::exists(platform::nameLockPath(path) + u'+'));

            const LimitedFileSystem limited(kind);
            if (byStart) {
                EXPECT_EQ(platform::finishStaleNameLocks(dir.path()).putBack, QStringList{kRecord});
                EXPECT_EQ(readBytes(path), "ancien");
            } else {
                const auto before = std::chrono::steady_clock::now();
                const GuardedResult written = platform::replaceFile(path, "suite", read);
                EXPECT_EQ(written.outcome, GuardedResult::Done) << written.result.error.toStdString();
                EXPECT_LT(std::chrono::steady_clock::now() - before, platform::kLockWait / 3);
                EXPECT_EQ(readBytes(path), "suite");
            }
            EXPECT_EQ(names(dir.path(), true).filter(QStringLiteral(".mirelot-verrou-")), QStringList());
        }
    }

    // Left alone, with nothing to take over, it goes at the start.
    QTemporaryDir dir;
    leaveGuard(QString(), dir.path());
    static_cast<void>(platform::finishStaleNameLocks(dir.path()));
    EXPECT_EQ(names(dir.path(), true), QStringList());

    // Made this instant, it is waited for; then the save names it and says when it lifts, never
    // that a copy is saving.
    const QString path = dir.filePath(kRecord), guard = platform::nameLockPath(path) + u'+';
    writeBytes(path, "ancien");
    runKilled(QStringLiteral("replace"), dir.path(), kind, platform::SetAside);
    writeBytes(guard, QByteArray());
    const QString why = platform::saveNewFile(path, "nouveau").error;
    EXPECT_TRUE(why.contains(QFileInfo(guard).fileName()) && why.contains(QStringLiteral("secondes")) &&
                !why.contains(QStringLiteral("l'enregistre")))
        << why.toStdString();
}

// On a folder whose rename cannot replace a file, a copy stalled past the lock's bound once its lock
// names the files (a machine suspended then), whose lock another copy took over and saved under:
// the stalled copy's save sets that save beside the name and takes the name, but removes only what
// its lock proves. Both saves stay, and the next start tells the one beside the name.
TEST(NameLocks, ACopyStalledPastTheBoundRemovesOnlyWhatItsLockProves)
{
    const int kind = testing_support::NoRenameFlags | testing_support::RenameKeepsTarget;
    QTemporaryDir dir;
    const QString path = dir.filePath(kRecord), lock = platform::nameLockPath(path);
    writeBytes(path, "ancien");
    QProcess stalled;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(LimitedFileSystem::kEnvironmentVariable,
               QString::number(kind | testing_support::OtherMachine));
    env.insert(LimitedFileSystem::kPauseEnvironmentVariable, QString::number(platform::PlacingNamed));
    stalled.setProcessEnvironment(env);
    stalled.start(QStringLiteral(MIRELOT_PLACEMENT_COPY),
                  {QStringLiteral("replace"), path, dir.filePath(kOther)});
    for (int i = 0; i < 500 && !readBytes(lock).contains("placing="); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(readBytes(lock).contains("placing=")) << "the copy named no files";
    const timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), aMinuteAgo, 0), 0);
    {
        const LimitedFileSystem limited(kind);
        const GuardedResult mine = platform::replaceFile(path, "de cette copie", platform::fileVersion(path));
        EXPECT_EQ(mine.outcome, GuardedResult::Done) << mine.result.error.toStdString();
    }
    ASSERT_TRUE(stalled.waitForFinished(20000));

    EXPECT_EQ(readBytes(path), "nouveau");
    EXPECT_EQ(readBytes(platform::NameLocks::asideWhileReplaced(path)), "de cette copie");
    const LimitedFileSystem limited(kind);
    EXPECT_EQ(platform::finishStaleNameLocks(dir.path()).kept.size(), 1);
    EXPECT_EQ(readBytes(platform::NameLocks::asideWhileReplaced(path)), "de cette copie");
}

// A lock's holder is judged by its process only where this copy sees that process (same machine,
// boot and namespace; a process that has ended is stopped, even before its parent reads its end),
// any other, or a lock that says nothing, cannot be read or says it otherwise
// than the program writes it (a line after its end), by its lock's age; a lock this very copy
// failed to remove, or one given up with work under way, is taken at once.
// The write waits for a live holder, then names it, or names a lock that says nothing and when it
// lifts; the start leaves it alone.
TEST(NameLocks, ALockIsWaitedForOnlyWhileItsHolderMayBeAtWork)
{
    using platform::LockState;
    const pid_t running = ::fork(), gone = running == 0 ? 0 : ::fork();
    if (running == 0 || gone == 0) {
        if (running == 0)
            ::pause();
        ::_exit(0);
    }
    const auto stopRunning =
        qScopeGuard([running] { ::kill(running, SIGKILL), ::waitpid(running, nullptr, 0); });
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto startOf = [](pid_t pid) {
        const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
    };
    const qint64 runningStart = startOf(running);
    // A process that has ended, its end not yet read by its parent.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    const auto reapZombie = qScopeGuard([zombie] { ::waitpid(zombie, nullptr, 0); });
    siginfo_t ended = {};
    ASSERT_EQ(::waitid(P_PID, id_t(zombie), &ended, WEXITED | WNOWAIT), 0);
    const qint64 zombieStart = startOf(zombie);
    const platform::LockHolder me = platform::thisCopyHolder();
    ASSERT_FALSE(me.processNamespace.isEmpty());
    const auto holder = [&me](const std::function<void(platform::LockHolder&)>& change) {
        platform::LockHolder h = me;
        h.token = QStringLiteral("ab12"), h.file = kRecord;
        change(h);
        return platform::lockText(h);
    };
    const std::optional<LockState> byAge;
    const std::tuple<const char*, QByteArray, std::optional<LockState>> cases[] = {
        {"this copy, a lock it failed to remove", holder([](auto&) {}), LockState::Stopped},
        {"a running process", holder([&](auto& h) { h.process = running, h.start = runningStart; }),
         LockState::Live},
        {"a stopped process", holder([&](auto& h) { h.process = gone; }), LockState::Stopped},
        {"another boot", holder([](auto& h) { h.boot = "autre"; }), byAge},
        {"a namespace of its own", holder([](auto& h) { h.processNamespace = "pid:[1]", h.process = 1; }),
         byAge},
        {"another machine", holder([](auto& h) { h.machine = "autre-machine"; }), byAge},
        {"given up", holder([](auto& h) { h.machine = "autre-machine", h.left = true; }), LockState::Stopped},
        {"saying nothing", QByteArray(), byAge},
        {"a running process, given up after its end",
         holder([&](auto& h) { h.process = running, h.start = runningStart; }) + "left=1\n", byAge},
        {"a process ended, its end not yet read",
         holder([&](auto& h) { h.process = zombie, h.start = zombieStart; }), LockState::Stopped},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(kRecord), lock = platform::nameLockPath(path);
    writeBytes(path, "ancien");
    const auto makeLock = [&](const QByteArray& text, int age, int mode = 0644) {
        QFile::remove(lock);
        writeBytes(lock, text);
        ::chmod(QFile::encodeName(lock).constData(), mode_t(mode));
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, 0), 0);
    };
    for (const auto& [name, text, judged] : cases) {
        for (const int age : {0, 60}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(age) + " s old");
            const LockState byItsAge = age > 30 ? LockState::Stopped : LockState::Live;
            makeLock(text, age);
            EXPECT_EQ(platform::nameLockState(lock), judged.value_or(byItsAge));
            if (::geteuid() != 0) { // another user's lock left unreadable
                makeLock(text, age, 0);
                EXPECT_EQ(platform::nameLockState(lock), byItsAge);
            }
        }
    }

    // A write takes this copy's own leftover at once; it waits for another boot's, then names it.
    makeLock(std::get<1>(cases[0]), 0);
    EXPECT_EQ(platform::replaceFile(path, "nouveau", platform::fileVersion(path)).outcome,
              GuardedResult::Done);
    makeLock(std::get<1>(cases[3]), 0);
    const GuardedResult waited = platform::replaceFile(path, "encore", platform::fileVersion(path));
    EXPECT_EQ(waited.outcome, GuardedResult::Failed);
    EXPECT_TRUE(
        waited.result.error.contains(QStringLiteral("« %1 » (processus %2)").arg(me.machine).arg(me.process)))
        << waited.result.error.toStdString();
    // One that says nothing is named, with when it lifts, never as a copy saving.
    makeLock(QByteArray(), 0);
    const QString unnamed = platform::replaceFile(path, "encore", platform::fileVersion(path)).result.error;
    EXPECT_TRUE(unnamed.contains(QFileInfo(lock).fileName()) &&
                unnamed.contains(QStringLiteral("secondes")) &&
                !unnamed.contains(QStringLiteral("l'enregistre")))
        << unnamed.toStdString();
    EXPECT_EQ(platform::finishStaleNameLocks(dir.path()).removed, 0);
    EXPECT_EQ(readBytes(path), "nouveau");

    // Another machine's lock, judged stopped, that the folder refuses to remove: the write fails at
    // once, naming it to be removed by hand, never as a copy saving.
    makeLock(std::get<1>(cases[5]), 120);
    {
        LimitedFileSystem refusing(0);
        refusing.refuseRemovalOf({lock});
        const auto before = std::chrono::steady_clock::now();
        const QString kept = platform::replaceFile(path, "encore", platform::fileVersion(path)).result.error;
        EXPECT_LT(std::chrono::steady_clock::now() - before, platform::kLockWait / 3);
        EXPECT_TRUE(kept.contains(QFileInfo(lock).fileName()) && kept.contains(QStringLiteral("à la main")) &&
                    !kept.contains(QStringLiteral("l'enregistre")))
            << kept.toStdString();
    }
    EXPECT_EQ(readBytes(path), "nouveau");

    // A lock this copy holds is its own while it holds it, and readable by every user whatever the
    // file-creation mask.
    QFile::remove(lock);
    const mode_t mask = ::umask(077);
    platform::NameLocks held;
    ASSERT_TRUE(held.take({path}).ok);
    ::umask(mask);
    EXPECT_EQ(platform::nameLockState(lock), LockState::Live);
    EXPECT_EQ(QFile::permissions(lock) & QFileDevice::ReadOther, QFileDevice::ReadOther);
}

// A link, a folder or a FIFO under a lock's name was not made by the program: the write fails at
// once, naming it and saying it must be removed by hand; nothing is written through it, nothing
// removed, and the start leaves it too.
TEST(NameLocks, WhatIsNotAPlainFileAtALocksNameIsNeverTouched)
{
    QTemporaryDir dir, elsewhere;
    const QString path = dir.filePath(kRecord), outside = elsewhere.filePath("fichier");
    const QByteArray lock = QFile::encodeName(platform::nameLockPath(path));
    writeBytes(path, "ancien");
    writeBytes(outside, "à l'abri");
    const std::function<int()> makers[] = {
        [&] { return ::symlink(QFile::encodeName(outside).constData(), lock.constData()); },
        [&] { return ::mkdir(lock.constData(), 0755); }, [&] { return ::mkfifo(lock.constData(), 0644); }};
    for (const auto& make : makers) {
        ASSERT_EQ(make(), 0);
        const auto before = std::chrono::steady_clock::now();
        const GuardedResult written = platform::replaceFile(path, "nouveau", platform::fileVersion(path));
        EXPECT_LT(std::chrono::steady_clock::now() - before, platform::kLockWait / 3);
        EXPECT_EQ(written.outcome, GuardedResult::Failed);
        EXPECT_TRUE(written.result.error.contains(QFile::decodeName(lock)) &&
                    written.result.error.contains(QStringLiteral("supprimé à la main")))
            << written.result.error.toStdString();
        EXPECT_EQ(platform::finishStaleNameLocks(dir.path()).removed, 0);
        EXPECT_EQ(::remove(lock.constData()), 0) << "still there";
        EXPECT_EQ(readBytes(path), "ancien");
        EXPECT_EQ(readBytes(outside), "à l'abri");
    }
}

// On a folder whose rename cannot replace a file, a link lost after the file replaced was set
// beside its name leaves it there with its lock: the next save of that name, or the next start,
// puts it back, and it is listed once under its name.
TEST(NameLocks, AFileThatCouldNotGoBackToItsNameGoesBackNextTime)
{
    for (const bool byStart : {true, false}) {
        SCOPED_TRACE(byStart ? "the next start" : "the next save");
        QTemporaryDir dir;
        const QString path = dir.filePath(kRecord);
        writeBytes(path, "ancien");
        const platform::FileVersion read = platform::fileVersion(path);
        LimitedFileSystem limited(testing_support::NoRenameFlags | testing_support::RenameKeepsTarget);
        limited.failRenamesFrom(platform::SetAside);
        const GuardedResult lost = platform::replaceFile(path, "nouveau", read);
        EXPECT_EQ(lost.outcome, GuardedResult::Failed);
        EXPECT_TRUE(lost.result.error.contains(QStringLiteral("prochain démarrage")))
            << lost.result.error.toStdString();
        EXPECT_TRUE(names(dir.path(), false).isEmpty());

        limited.linkBack();
        if (byStart) {
            start(dir.path());
            EXPECT_EQ(readBytes(path), "ancien");
        } else {
            const GuardedResult again = platform::replaceFile(path, "nouveau", read);
            EXPECT_EQ(again.outcome, GuardedResult::Done) << again.result.error.toStdString();
            EXPECT_EQ(readBytes(path), "nouveau");
        }
        EXPECT_EQ(names(dir.path(), false), QStringList{kRecord});
        EXPECT_TRUE(names(dir.path(), true).isEmpty()) << names(dir.path(), true).join(' ').toStdString();
    }
}

// Two copies writing one file, one of them in a process-number namespace of its own (as a sandbox
// starts it, with its own /proc or its parent's): its lock is never taken for a stopped copy's. The
// other waits, then is told who holds the file; the write told done is the one the file holds.
TEST(NameLocks, ACopyInANamespaceOfItsOwnKeepsItsLock)
{
    const QStringList sandboxes[] = {{"--pid", "--fork", "--mount-proc"}, {"--pid", "--fork"}};
    for (const QStringList& sandbox : sandboxes) {
        SCOPED_TRACE(sandbox.join(' ').toStdString());
        if (QProcess::execute(QStringLiteral("unshare"), sandbox + QStringList{"true"}) != 0)
            GTEST_SKIP() << "unshare cannot run here";
        QTemporaryDir dir;
        const QString path = dir.filePath(kRecord);
        writeBytes(path, "ancien");
        const platform::FileVersion read = platform::fileVersion(path);
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(LimitedFileSystem::kPauseEnvironmentVariable, QString::number(platform::VersionsChecked));
        copy.setProcessEnvironment(env);
        copy.start(QStringLiteral("unshare"),
                   sandbox + QStringList{QStringLiteral(MIRELOT_PLACEMENT_COPY), QStringLiteral("replace"),
                                         path, dir.filePath(kOther)});
        const QByteArray lock = QFile::encodeName(platform::nameLockPath(path));
        struct stat st;
        for (int i = 0; i < 500 && ::stat(lock.constData(), &st) != 0; ++i)
            QThread::msleep(10);
        ASSERT_EQ(::stat(lock.constData(), &st), 0) << "the copy took no lock";

        const GuardedResult mine = platform::replaceFile(path, "de cette copie", read);
        ASSERT_TRUE(copy.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(copy.readAllStandardOutput()).trimmed(), QStringLiteral("done"));
        EXPECT_EQ(mine.outcome, GuardedResult::Failed);
        EXPECT_TRUE(mine.result.error.contains(QStringLiteral("(processus 1)")))
            << mine.result.error.toStdString();
        EXPECT_EQ(readBytes(path), "nouveau");
    }
}
