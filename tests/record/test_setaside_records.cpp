// The start's clean-up of the data folder on a folder whose rename cannot replace a file (SMB
// without its unix extensions): a record that a save left beside its name, when the folder's link
// was lost, comes back under its name whatever became of its lock; what cannot come back stays,
// hidden and whole, and is told.

#include "platform/FileSystemCalls.h"
#include "platform/NameLock.h"
#include "platform/SaveFile.h"
#include "record/RecordStore.h"
#include "record/SetAsideRecords.h"
#include "tests/samples/RecordSamples.h"
#include "tests/support/LimitedFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileKeptAside;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

class SetAsideRecords : public ::testing::Test
{
protected:
    // The record saved, then saved again while the folder's link is lost once it stands beside its
    // name: the save fails and leaves it there, under its lock given up.
    void loseASave()
    {
        record_samples::writeRecord(path, sample);
        saved = readBytes(path);
        limited.failRenamesFrom(platform::SetAside);
        ASSERT_FALSE(platform::replaceFile(path, "nouveau", platform::fileVersion(path)).result);
        limited.linkBack();
        ASSERT_EQ(readBytes(aside), saved);
    }

    testing_support::TestEnvironment env;
    QTemporaryDir dir;
    record::SurveyRecord sample = record_samples::twoParcels();
    QString name = record::RecordStore::fileName(sample.siteName, sample.passage);
    QString path = dir.filePath(name), lock = platform::nameLockPath(path),
            aside = platform::NameLocks::asideWhileReplaced(path);
    QByteArray saved;
    testing_support::LimitedFileSystem limited{testing_support::NoRenameFlags |
                                               testing_support::RenameKeepsTarget};
};

} // namespace

// Whatever became of its lock (emptied by a power cut, cut short, unreadable, removed by hand),
// the record goes back under the name its content gives, said once; its lock goes, and the next
// start finds nothing to do.
TEST_F(SetAsideRecords, ARecordBesideItsNameComesBackWhateverBecameOfItsLock)
{
    const QByteArray file = QFile::encodeName(lock);
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"emptied", [&] { ::truncate(file.constData(), 0); }},
        {"cut short", [&] { ::truncate(file.constData(), 40); }},
        {"unreadable",
         [&] { // another user's mode, which root reads all the same: its reads fail too
             ::chmod(file.constData(), 0);
             limited.readWith([](int handle, void* buffer, std::size_t length) -> ssize_t {
                 struct stat st;
                 return ::fstat(handle, &st) == 0 && (st.st_mode & 0777) == 0
                            ? (errno = EACCES, -1)
                            : ::read(handle, buffer, length);
             });
         }},
        {"removed by hand", [&] { ::unlink(file.constData()); }},
    };
    for (const auto& [damage, make] : damages) {
        SCOPED_TRACE(damage);
        loseASave();
        make();
        const timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, file.constData(), aMinuteAgo, 0); // the start after the power cut
        const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir.path());
        limited.readWith({});
        EXPECT_EQ(found.putBack, QStringList{name});
        EXPECT_TRUE(found.kept.isEmpty());
        EXPECT_EQ(readBytes(path), saved);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        const platform::StaleLocksFinished again = record::cleanUpDataFolder(dir.path());
        EXPECT_TRUE(again.putBack.isEmpty() && again.kept.isEmpty());
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A record beside a name that another file holds, a file beside a name that is no record, or a
// record whose content gives a name of another lock: each stays where it is, whole, is told at
// every start, and keeps its lock given up, so that a later save of that name neither removes it
// nor writes over it. A lock that a live copy holds is left alone, and so is the file beside it.
TEST_F(SetAsideRecords, WhatCannotComeBackIsKeptAndToldAndALiveLockLeftAlone)
{
    record::SurveyRecord other = sample;
    other.siteName += QStringLiteral(" bis");
    platform::LockHolder elsewhere = platform::thisCopyHolder();
    elsewhere.machine = QStringLiteral("autre-machine"), elsewhere.token = QStringLiteral("cd34");
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::optional<FileKeptAside::Why> why; // none: nothing told
    } cases[] = {
        {"its name held by another file",
         [&] { loseASave(), QFile::remove(lock), writeBytes(path, "un autre relevé"); },
         FileKeptAside::NameTaken},
        {"not a record", [&] { writeBytes(aside, saved = "du texte"); }, FileKeptAside::NameUnknown},
        {"a record of another name",
         [&] { record_samples::writeRecord(aside, other), saved = readBytes(aside); },
         FileKeptAside::NameUnknown},
        {"a live copy's lock", [&] { loseASave(), writeBytes(lock, platform::lockText(elsewhere)); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path());
        c.make();
        const QByteArray atName = readBytes(path), lockText = readBytes(lock);
        for (int start = 1; start <= 2; ++start) {
            const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir.path());
            EXPECT_TRUE(found.putBack.isEmpty());
            ASSERT_EQ(found.kept.size(), c.why ? 1 : 0);
            EXPECT_EQ(readBytes(aside), saved);
            EXPECT_EQ(readBytes(path), atName);
            if (!c.why) {
                EXPECT_EQ(readBytes(lock), lockText);
                continue;
            }
            EXPECT_EQ(found.kept[0].hidden, aside);
            EXPECT_EQ(found.kept[0].why, *c.why);
            EXPECT_EQ(found.kept[0].name, *c.why == FileKeptAside::NameTaken ? name : QString());
            EXPECT_EQ(platform::nameLockState(lock), platform::LockState::Stopped) << "given up";
        }
        if (c.why == FileKeptAside::NameTaken) {
            const platform::GuardedResult save =
                platform::replaceFile(path, "plus tard", platform::fileVersion(path));
            EXPECT_TRUE(save.result.error.contains(QFileInfo(aside).fileName()))
                << save.result.error.toStdString();
            EXPECT_EQ(readBytes(aside), saved);
            EXPECT_EQ(readBytes(path), atName);
        }
    }
}

// What the start's box says, one text for every kind of outcome (one record put back alone, and no
// box when nothing was found, are the whole program's tests).
TEST(SetAsideRecordsText, TellsWhatCameBackAndWhatToDoByHand)
{
    platform::StaleLocksFinished all;
    all.putBack = QStringList{QStringLiteral("A~Passage N1.FLX2009"), QStringLiteral("B~Passage N2.FLX2009")};
    all.kept = {
        {QStringLiteral("/d/.mirelot-verrou-0123456789abcdef~"), QStringLiteral("C~Passage N1.FLX2009"),
         FileKeptAside::NameTaken, QStringLiteral("/d/c~passage n1.FLX2009"), QString()},
        {QStringLiteral("/d/.mirelot-verrou-1123456789abcdef~"), QStringLiteral("D~Passage N3.FLX2009"),
         FileKeptAside::NotMoved, QString(), QStringLiteral("l'accès est refusé")},
        {QStringLiteral("/d/.mirelot-verrou-2123456789abcdef~"), QString(), FileKeptAside::NameUnknown,
         QString(), QStringLiteral("Ce n'est pas un relevé du programme.")},
    };
    EXPECT_EQ(
        record::setAsideRecordsText(QStringLiteral("/d"), all),
        QStringLiteral(
            "2 relevés qu'un enregistrement interrompu avait laissés de côté dans le dossier des données ont "
            "repris leur nom :\n- A~Passage N1.FLX2009\n- B~Passage N2.FLX2009\n\n"
            "3 fichiers qu'un enregistrement interrompu a laissés de côté dans le dossier des données « /d » "
            "n'ont pas pu reprendre leur nom. Ils y restent tels quels, sous un nom caché ; le programme ne "
            "les "
            "supprime pas :\n\n"
            "- « .mirelot-verrou-0123456789abcdef~ » contient le relevé « C~Passage N1.FLX2009 », mais un "
            "autre "
            "fichier (« c~passage n1.FLX2009 ») porte déjà ce nom. Comparez-les : pour garder le fichier "
            "caché, "
            "renommez d'abord l'autre, puis donnez ce nom au fichier caché ; sinon, supprimez le fichier "
            "caché.\n\n"
            "- « .mirelot-verrou-1123456789abcdef~ » contient le relevé « D~Passage N3.FLX2009 », mais il "
            "n'a "
            "pas pu reprendre ce nom (l'accès est refusé). Renommez-le à la main en « D~Passage N3.FLX2009 "
            "».\n\n"
            "- « .mirelot-verrou-2123456789abcdef~ » : le nom qu'il doit porter ne peut pas être retrouvé. "
            "Ce "
            "n'est pas un relevé du programme. Ouvrez-le pour voir ce qu'il contient : un relevé se renomme "
            "du "
            "nom de son site suivi de « ~Passage N », de son numéro de passage et de « .FLX2009 » ; un autre "
            "fichier se supprime.\n\n"
            "Les fichiers cachés s'affichent dans le gestionnaire de fichiers par Ctrl+H."));
}
