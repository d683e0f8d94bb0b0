// The locks of the names of a shared folder: a copy killed at any step of a guarded write leaves
// each file under one name, old or new, and nothing that the next start or the next copy must
// guess about; a lock is waited for only while its holder may be at work.

#include "platform/FileSystemCalls.h"
#include "platform/NameLock.h"
#include "platform/SaveFile.h"
#include "tests/support/LimitedFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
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
// started again: the file is under one name, whole however long, with its former content or its
// new one, and the folder holds nothing else; the next write takes the names' locks at once.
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
        for (int step = 0; step <= platform::NewContentPlaced; ++step) {
            SCOPED_TRACE(std::string(c.op) + " killed at step " + std::to_string(step));
            QTemporaryDir dir;
            const QString folder = dir.path();
            if (QByteArray(c.op) != "new")
                writeBytes(folder + u'/' + kRecord, "ancien");
            const QString said = runKilled(QString::fromLatin1(c.op), folder, GetParam(), step);
            if (step == 0) {
                EXPECT_EQ(said, QStringLiteral("done"));
            }
            start(folder);
            EXPECT_TRUE(names(folder, true).isEmpty()) << names(folder, true).join(' ').toStdString();
            const QStringList left = names(folder, false);
            ASSERT_LE(left.size(), 1) << left.join(' ').toStdString();
            EXPECT_TRUE(c.names.contains(left.value(0))) << left.value(0).toStdString();
            if (left.isEmpty())
                continue;
            const QString path = folder + u'/' + left[0];
            EXPECT_TRUE(c.contents.contains(QString::fromUtf8(readBytes(path))))
                << readBytes(path).toStdString();
            const LimitedFileSystem limited(GetParam());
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

// A lock is taken over at once when its holder has stopped: a process of this machine that is
// gone, a lock of another machine older than the bound, a lock that says nothing and is as old.
// A recent lock of another machine is waited for, then the write fails naming its holder; the
// start leaves it alone.
TEST(NameLocks, ALockIsWaitedForOnlyWhileItsHolderMayBeAtWork)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto holder = [](const QString& machine, qint64 pid) {
        return QStringLiteral("Mirelot\nmachine=%1\nboot=%2\nprocess=%3\nstart=1\ntoken=ab12\nfile=%4\nend\n")
            .arg(machine,
                 QString::fromLatin1(readBytes(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed()))
            .arg(pid)
            .arg(kRecord)
            .toUtf8();
    };
    struct Case
    {
        const char* name;
        QByteArray lock;
        int ageSeconds;
        bool waited;
    };
    const Case cases[] = {
        {"a stopped process of this machine", holder(QString::fromUtf8(host), gone), 0, false},
        {"another machine, long ago", holder(QStringLiteral("autre-machine"), 1234), 60, false},
        {"a lock saying nothing, long ago", QByteArray(), 60, false},
        {"another machine, now", holder(QStringLiteral("autre-machine"), 1234), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(kRecord);
        writeBytes(path, "ancien");
        const QString lock = platform::nameLockPath(path);
        writeBytes(lock, c.lock);
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - c.ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, 0), 0);

        const GuardedResult written = platform::replaceFile(path, "nouveau", platform::fileVersion(path));
        EXPECT_EQ(written.outcome, c.waited ? GuardedResult::Failed : GuardedResult::Done);
        EXPECT_EQ(readBytes(path), c.waited ? "ancien" : "nouveau");
        if (c.waited) {
            EXPECT_TRUE(written.result.error.contains(QStringLiteral("« autre-machine » (processus 1234)")))
                << written.result.error.toStdString();
            EXPECT_EQ(platform::finishStaleNameLocks(dir.path()), 0);
            EXPECT_EQ(readBytes(lock), c.lock);
        } else {
            EXPECT_TRUE(names(dir.path(), true).isEmpty());
        }
    }
}
