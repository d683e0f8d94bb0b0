// The one save routine: the old file survives every failure byte for byte, no temporary file is
// left behind, and the reason names the file in French.

#include "platform/SaveFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LimitedFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Result;
using testing_support::FileSizeLimit;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

const QByteArray kOld = "ancien contenu";

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class SaveFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("Espèces.DOV")); }
};

TEST_F(SaveFileTest, ReplacesTheWholeContent)
{
    writeBytes(target(), kOld);
    ASSERT_TRUE(platform::saveFile(target(), QByteArray("nouveau")).ok);
    EXPECT_EQ(readBytes(target()), "nouveau");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Espèces.DOV")});
}

TEST_F(SaveFileTest, FullDiskKeepsTheOldFileAndSaysSo)
{
    writeBytes(target(), kOld);
    const QByteArray big(64 * 1024, 'x');
    struct Case
    {
        const char* name;
        std::function<Result()> save;
    };
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    writeBytes(source, big);
    const Case cases[] = {
        {"bytes", [&] { return platform::saveFile(target(), big); }},
        {"writer",
         [&] {
             return platform::saveFile(target(), [&](QIODevice& out) {
                 for (int i = 0; i < 64; ++i)
                     if (out.write(big.left(1024)) != 1024)
                         return Result::failure(QString());
                 return Result::success();
             });
         }},
        {"copy", [&] { return platform::saveFileFrom(target(), source); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Result::success();
        {
            FileSizeLimit limit(4096);
            r = c.save();
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("le disque est plein"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(target())) << r.error.toStdString();
        EXPECT_EQ(readBytes(target()), kOld);
        EXPECT_EQ(entries(dir.path()).size(), 2) << entries(dir.path()).join(u' ').toStdString();
    }
}

TEST_F(SaveFileTest, WriterThatGivesUpKeepsTheOldFileWithItsReason)
{
    writeBytes(target(), kOld);
    const Result r = platform::saveFile(target(), [](QIODevice& out) {
        out.write("partiel");
        return Result::failure(QStringLiteral("la feuille ne peut pas être ajoutée"));
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral(
                           "Le fichier « %1 » ne peut pas être écrit : la feuille ne peut pas être ajoutée.")
                           .arg(target()));
    EXPECT_EQ(readBytes(target()), kOld);
    EXPECT_EQ(entries(dir.path()).size(), 1);
}

TEST_F(SaveFileTest, MissingFolderIsNamed)
{
    const QString path = dir.filePath(QStringLiteral("absent/fichier.txt"));
    const Result r = platform::saveFile(path, QByteArray("x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(
        r.error,
        QStringLiteral("Le fichier « %1 » ne peut pas être écrit : le dossier n'existe pas.").arg(path));
}

TEST_F(SaveFileTest, ReadOnlyFolderKeepsTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    writeBytes(target(), kOld);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const Result r = platform::saveFile(target(), QByteArray("nouveau"));
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("l'accès est refusé"))) << r.error.toStdString();
    EXPECT_EQ(readBytes(target()), kOld);
}

TEST_F(SaveFileTest, NewFileTakesTheUsersUsualPermissions)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(platform::saveFile(target(), QByteArray("x")).ok);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask & 0777);
}

TEST_F(SaveFileTest, NewFileAppearsWholeOrNotAtAllAndNeverReplacesAnother)
{
    const QByteArray big(64 * 1024, 'x');
    Result full = Result::success();
    {
        FileSizeLimit limit(4096);
        full = platform::saveNewFile(target(), big);
    }
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(
        full.error,
        QStringLiteral("Le fichier « %1 » ne peut pas être écrit : le disque est plein.").arg(target()));
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << entries(dir.path()).join(u' ').toStdString();

    ASSERT_TRUE(platform::saveNewFile(target(), big).ok);
    EXPECT_EQ(readBytes(target()), big);
    const Result again = platform::saveNewFile(target(), QByteArray("autre"));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error,
              QStringLiteral("Le fichier « %1 » ne peut pas être écrit : un fichier de ce nom existe déjà.")
                  .arg(target()));
    EXPECT_EQ(readBytes(target()), big);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Espèces.DOV")});

    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask & 0777);
}

// The temporary file's name does not grow with the target's: every name the file system takes
// is written, and written again; a longer one is refused for what it is.
TEST_F(SaveFileTest, AnyNameTheFileSystemTakesIsWrittenAgainAndAgain)
{
    const struct
    {
        const char* name;
        QString fileName;
        bool taken;
    } rows[] = {
        {"255 bytes", QString(251, QLatin1Char('a')) + ".DOV", true},
        {"255 bytes with accents", QString(125, QChar(0xE9)) + "abcde", true},
        {"248 bytes", QString(244, QLatin1Char('b')) + ".DOV", true},
        {"256 bytes", QString(252, QLatin1Char('c')) + ".DOV", false},
    };
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copie"));
    writeBytes(copy, "copié");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(r.fileName);
        const Result created = platform::saveNewFile(path, "nouveau");
        const Result copied = platform::saveFileFrom(path, copy);
        const Result replaced = platform::saveFile(path, QByteArray("remplacé"));
        for (const Result& result : {created, copied, replaced}) {
            const QString tooLong =
                QStringLiteral("Le fichier « %1 » ne peut pas être écrit : le nom est trop long.").arg(path);
            EXPECT_EQ(result.error, r.taken ? QString() : tooLong);
        }
        EXPECT_EQ(readBytes(path), r.taken ? "remplacé" : "");
        EXPECT_EQ(entries(dir.path()), r.taken ? QStringList{r.fileName} : QStringList{});
        QFile::remove(path);
    }
}

// The folders the save routine meets beyond the ordinary one (FUSE passthroughs, CIFS, network
// folders, another machine sharing the folder), played on it.
class GuardedSaveTest : public SaveFileTest, public ::testing::WithParamInterface<int>
{
protected:
    const testing_support::LimitedFileSystem limited{GetParam()};
};

// A guarded write touches only the versions expected: another version (a new file, or the same
// file grown) is left as it is and given back; a file gone is said so. A file keeps its mode, a
// renamed one its mode too, and a name taken in any spelling is never given to another file.
// Nothing but the files is left in the folder: no lock, no temporary file.
TEST_P(GuardedSaveTest, GuardedWritesTouchOnlyTheVersionsExpected)
{
    using platform::GuardedResult;
    writeBytes(target(), kOld);
    ASSERT_TRUE(QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup));
    const platform::FileVersion read = platform::fileVersion(target());
    ASSERT_TRUE(read.exists());

    // Another program's save (a new file of the same size), then the same file written in place.
    ASSERT_TRUE(platform::saveFile(target(), QByteArray("autre contenu!")).ok);
    EXPECT_EQ(platform::fileMode(target()), 0640);
    const platform::FileVersion other = platform::fileVersion(target());
    const GuardedResult refused = platform::replaceFile(target(), "nouveau", read);
    EXPECT_EQ(refused.outcome, GuardedResult::Changed);
    EXPECT_EQ(refused.version, other);
    {
        QFile inPlace(target());
        ASSERT_TRUE(inPlace.open(QIODevice::Append));
        inPlace.write("+");
    }
    EXPECT_EQ(platform::replaceFile(target(), "nouveau", other).outcome, GuardedResult::Changed);
    EXPECT_EQ(readBytes(target()), "autre contenu!+");

    // The version expected: replaced, its mode kept, and the version written given back.
    const GuardedResult written = platform::replaceFile(target(), "nouveau", platform::fileVersion(target()));
    ASSERT_EQ(written.outcome, GuardedResult::Done) << written.result.error.toStdString();
    EXPECT_EQ(written.version, platform::fileVersion(target()));
    EXPECT_EQ(readBytes(target()), "nouveau");
    EXPECT_EQ(platform::fileMode(target()), 0640);

    // Renamed by its save: under its new name only, with the new content and its mode.
    const QString renamed = dir.filePath(QStringLiteral("Oiseaux.DOV"));
    const QByteArray content("renommé");
    const GuardedResult moved = platform::placeFile({renamed, {}, target(), written.version, -1}, &content);
    ASSERT_EQ(moved.outcome, GuardedResult::Done) << moved.result.error.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Oiseaux.DOV")});
    EXPECT_EQ(readBytes(renamed), "renommé");
    EXPECT_EQ(platform::fileMode(renamed), 0640);
    EXPECT_EQ(platform::replaceFile(target(), "nouveau", written.version).outcome, GuardedResult::Gone);

    // A new file takes the mode asked for; a name taken in another spelling is kept, and so is a
    // name a rename would take, but for a change of the file's own letter case.
    platform::FileVersion created;
    ASSERT_TRUE(platform::saveNewFile(target(), "neuf", &created, 0600).ok);
    EXPECT_EQ(created, platform::fileVersion(target()));
    EXPECT_EQ(platform::fileMode(target()), 0600);
    const QString otherCase = dir.filePath(QStringLiteral("ESPÈCES.DOV"));
    EXPECT_EQ(platform::saveNewFile(otherCase, "deuxième").error,
              platform::writeFailureText(otherCase, platform::fileErrorReason(EEXIST)));
    EXPECT_FALSE(platform::renameFile(renamed, otherCase).ok);
    ASSERT_TRUE(platform::renameFile(target(), otherCase).ok);
    EXPECT_EQ(readBytes(otherCase), "neuf");
    EXPECT_EQ(readBytes(renamed), "renommé");
    EXPECT_EQ(entries(dir.path()),
              QStringList({QStringLiteral("ESPÈCES.DOV"), QStringLiteral("Oiseaux.DOV")}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, GuardedSaveTest,
                         ::testing::Values(0, testing_support::NoRenameFlags,
                                           testing_support::NoRenameFlags |
                                               testing_support::RenameKeepsTarget,
                                           testing_support::OtherMachine));

// A file made after the version expected was removed, with its inode number (a file system gives
// a freed number again at once), its size and its modification time: another version, left as it
// is.
TEST_F(SaveFileTest, FileTakingTheNumberOfARemovedOneIsAnotherVersion)
{
    using platform::GuardedResult;
    writeBytes(target(), "ancien");
    const platform::FileVersion read = platform::fileVersion(target());
    ASSERT_TRUE(QFile::remove(target()));
    writeBytes(target(), "autre!");
    const timespec times[2] = {{0, UTIME_OMIT},
                               {read.modifiedNs / 1'000'000'000, long(read.modifiedNs % 1'000'000'000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(target()).constData(), times, 0), 0);
    const platform::FileVersion other = platform::fileVersion(target());
    if (other.inode != read.inode)
        GTEST_SKIP() << "this file system gave the new file another number";
    EXPECT_FALSE(other == read);
    EXPECT_EQ(platform::replaceFile(target(), "nouveau", read).outcome, GuardedResult::Changed);
    EXPECT_EQ(readBytes(target()), "autre!");
}

TEST(FileErrorReason, FrenchReasons)
{
    const struct
    {
        int err;
        const char* reason;
    } table[] = {
        {ENOSPC, "le disque est plein"},
        {EDQUOT, "le disque est plein"},
        {EACCES, "l'accès est refusé"},
        {ENOENT, "le dossier n'existe pas"},
        {EROFS, "le système de fichiers est en lecture seule"},
        {EEXIST, "un fichier de ce nom existe déjà"},
        {ENAMETOOLONG, "le nom est trop long"},
        {EIO, "une erreur du système de fichiers s'est produite"},
        {0, "une erreur du système de fichiers s'est produite"},
    };
    for (const auto& row : table)
        EXPECT_EQ(platform::fileErrorReason(row.err), QString::fromUtf8(row.reason)) << row.err;
}

} // namespace
