// The start's clean-up of the data folder on a folder whose rename cannot replace a file (SMB
// without its unix extensions): a record that a save left beside its name, when the folder's link
// was lost, comes back under its name whatever became of its lock; what cannot come back stays,
// hidden and whole, and is told.

#include "platform/ChildProcess.h"
#include "platform/FileSystemCalls.h"
#include "platform/FolderFiles.h"
#include "platform/NameLock.h"
#include "platform/SaveFile.h"
#include "platform/Services.h"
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
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::FileKeptAside;
using record::RecordStore;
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

    // Another user's mode, which root reads all the same: its reads fail too.
    void makeUnreadable(const QString& path)
    {
        ::chmod(QFile::encodeName(path).constData(), 0);
        limited.readWith([](int handle, void* buffer, std::size_t length) -> ssize_t {
            struct stat st;
            return ::fstat(handle, &st) == 0 && (st.st_mode & 0777) == 0 ? (errno = EACCES, -1)
                                                                         : ::read(handle, buffer, length);
        });
    }

    // The lock as a power cut or a hand leaves it (kind: one of kDamages), judged a stopped copy's
    // by its age at the start after it.
    static inline const char* const kDamages[] = {"emptied", "cut short", "unreadable", "removed by hand"};
    void damageLock(const std::string& kind)
    {
        const QByteArray file = QFile::encodeName(lock);
        if (kind == "emptied")
            ::truncate(file.constData(), 0);
        else if (kind == "cut short")
            ::truncate(file.constData(), 40);
        else if (kind == "removed by hand")
            ::unlink(file.constData());
        else
            makeUnreadable(lock);
        ageLock();
    }

    // The lock judged a stopped copy's by its age at the start after it.
    void ageLock()
    {
        const timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), aMinuteAgo, 0);
    }

    // Runs what a copy does holding the name's lock, then leaves its lock as that copy left it when
    // it was killed there: this copy's, naming a token it no longer holds.
    void killHolding(const std::function<void(platform::NameLocks&)>& work)
    {
        QByteArray left;
        {
            platform::NameLocks locks;
            ASSERT_TRUE(locks.take({path}).ok);
            work(locks);
            left = readBytes(lock);
        }
        writeBytes(lock, left);
    }

    // A save of the record killed once its new file took the name, the former one still beside it,
    // its lock naming both as it named them before either moved. toldApart: the new file differs
    // from the former in size; otherwise it has its very size and modification time.
    void killAfterPlacing(bool toldApart = true)
    {
        record_samples::writeRecord(path, sample);
        saved = readBytes(path);
        const QString placing = dir.filePath(QStringLiteral(".mirelot-AbC123"));
        writeBytes(placing, toldApart ? QByteArray("nouveau") : QByteArray(saved.size(), 'x'));
        struct stat former;
        ::stat(QFile::encodeName(path).constData(), &former);
        const timespec times[2] = {former.st_atim, former.st_mtim};
        if (!toldApart)
            ::utimensat(AT_FDCWD, QFile::encodeName(placing).constData(), times, 0);
        killHolding([&](platform::NameLocks& locks) {
            ASSERT_TRUE(locks.namePlacing(path, placing).ok);
            ASSERT_TRUE(QFile::rename(path, aside) && QFile::rename(placing, path));
        });
    }

    SetAsideRecords() { platform::services().nameFromContent = record::recordNameFromContent; }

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
// start finds nothing to do. A whole lock gives it its name, the data folder given as a relative
// path as well as an absolute one.
TEST_F(SetAsideRecords, ARecordBesideItsNameComesBackWhateverBecameOfItsLock)
{
    const QString parent = QFileInfo(dir.path()).absolutePath(), working = QDir::currentPath();
    std::vector<std::string> states(std::begin(kDamages), std::end(kDamages));
    states.push_back("whole, the folder relative");
    for (const std::string& state : states) {
        SCOPED_TRACE(state);
        loseASave();
        QString folder = dir.path();
        if (state.starts_with("whole")) {
            QDir::setCurrent(parent);
            folder = QFileInfo(dir.path()).fileName();
        } else {
            damageLock(state);
        }
        const platform::StaleLocksFinished found = record::cleanUpDataFolder(folder);
        const platform::StaleLocksFinished again = record::cleanUpDataFolder(folder);
        EXPECT_TRUE(record::setAsideRecordsText(folder, found).contains(QDir(dir.path()).absolutePath()));
        QDir::setCurrent(working);
        limited.readWith({});
        EXPECT_EQ(found.putBack, QStringList{name});
        EXPECT_TRUE(found.kept.isEmpty());
        EXPECT_EQ(readBytes(path), saved);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        EXPECT_TRUE(again.putBack.isEmpty() && again.kept.isEmpty());
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A record beside a name that another file holds, with no lock that proves it the name's former
// file: its lock damaged, gone, or written otherwise than the program writes it (a line after its
// end, no first line), or left by a copy killed while it held the name but never set that record
// aside (a save killed with the record kept there, a start killed so), or a file put at the name by
// hand since, or naming two files it cannot tell apart, or a name held only in another spelling. A
// file beside a name that is no record, or a record whose content gives a name of another lock.
// Each stays where it is, whole, is told at every start, and keeps its lock given up; a later save
// of that name judges it alike, neither putting it under the name nor writing over it. A lock that
// a live copy holds is left alone, and so is the file beside it.
TEST_F(SetAsideRecords, WhatCannotComeBackIsKeptAndToldAndALiveLockLeftAlone)
{
    record::SurveyRecord other = sample;
    other.siteName += QStringLiteral(" bis");
    platform::LockHolder elsewhere = platform::thisCopyHolder();
    elsewhere.machine = QStringLiteral("autre-machine"), elsewhere.token = QStringLiteral("cd34");
    const auto heldByAnother = [&] { loseASave(), QFile::remove(lock), writeBytes(path, "un autre relevé"); };
    const auto keptByAStart = [&] {
        heldByAnother();
        ASSERT_EQ(record::cleanUpDataFolder(dir.path()).kept.size(), 1);
    };
    struct Case
    {
        std::string name;
        std::function<void()> make;
        std::optional<FileKeptAside::Why> why; // none: nothing told
    };
    std::vector<Case> cases = {
        {"its name held by another file, its lock removed", heldByAnother, FileKeptAside::NameTaken},
        {"a save killed while it held the name of a record kept",
         [&] { keptByAStart(), killHolding([](auto&) {}); }, FileKeptAside::NameTaken},
        {"a start killed while it held the name of a record kept",
         [&] {
             keptByAStart();
             platform::LockHolder start = platform::thisCopyHolder();
             start.token = QStringLiteral("ef56");
             writeBytes(lock, platform::lockText(start));
         },
         FileKeptAside::NameTaken},
        {"a file put at the name by hand since a save was killed once its new file took it",
         [&] { killAfterPlacing(), writeBytes(path, "à la main"); }, FileKeptAside::NameTaken},
        {"a lock naming two files it cannot tell apart", [&] { killAfterPlacing(false); },
         FileKeptAside::NameTaken},
        {"a proving lock, the folder refusing to remove the former file",
         [&] { killAfterPlacing(), limited.refuseRemovalOf({aside}); }, FileKeptAside::FormerNotRemoved},
        {"a save, the folder refusing to remove the file it replaced",
         [&] {
             record_samples::writeRecord(path, sample), saved = readBytes(path);
             limited.refuseRemovalOf({aside});
             ASSERT_EQ(platform::replaceFile(path, "nouveau", platform::fileVersion(path)).outcome,
                       platform::GuardedResult::Done);
         },
         FileKeptAside::FormerNotRemoved},
        {"a proving lock, the name held only in another spelling",
         [&] { killAfterPlacing(), QFile::rename(path, dir.filePath(name.toLower())); },
         FileKeptAside::NameTaken},
        {"not a record", [&] { writeBytes(aside, saved = "du texte"); }, FileKeptAside::NotOurs},
        {"a record of another name",
         [&] { record_samples::writeRecord(aside, other), saved = readBytes(aside); },
         FileKeptAside::OtherName},
        {"a record without a site name",
         [&] {
             record::SurveyRecord nameless = sample;
             nameless.siteName.clear();
             record_samples::writeRecord(aside, nameless), saved = readBytes(aside);
         },
         FileKeptAside::Nameless},
        {"a file that cannot be read",
         [&] { record_samples::writeRecord(aside, sample), saved = readBytes(aside), makeUnreadable(aside); },
         FileKeptAside::Unreadable},
        {"a live copy's lock", [&] { loseASave(), writeBytes(lock, platform::lockText(elsewhere)); }, {}},
    };
    // A proving lock written otherwise than the program writes it.
    const std::pair<const char*, QByteArray (*)(QByteArray)> miswritten[] = {
        {"given up, a line after its end undoing it",
         [](QByteArray t) { return t.replace("end\n", "left=1\nend\nleft=0\n"); }},
        {"naming the files after its end",
         [](QByteArray t) { return t.left(t.indexOf("aside=")) + "end\n" + t.mid(t.indexOf("aside=")); }},
        {"without its first line", [](QByteArray t) { return t.mid(t.indexOf('\n') + 1); }},
    };
    for (const auto& [how, change] : miswritten)
        cases.push_back(
            {std::string("a proving lock ") + how,
             [&, change] { killAfterPlacing(), writeBytes(lock, change(readBytes(lock))), ageLock(); },
             FileKeptAside::NameTaken});
    for (const char* damage : kDamages)
        if (std::string(damage) != "removed by hand")
            cases.push_back({std::string("its name held by another file, its lock ") + damage,
                             [&, damage] {
                                 loseASave(), writeBytes(path, "la copie d'un collègue");
                                 damageLock(damage);
                             },
                             FileKeptAside::NameTaken});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path());
        limited.refuseRemovalOf({});
        c.make();
        QString held = platform::fileOfName(dir.path(), name); // the name, in any spelling
        if (held.isEmpty())
            held = path;
        const QByteArray atName = readBytes(held), lockText = readBytes(lock);
        for (int start = 1; start <= 2; ++start) {
            const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir.path());
            EXPECT_TRUE(found.putBack.isEmpty());
            EXPECT_EQ(found.kept.size(), c.why ? 1 : 0);
            if (found.kept.size() != (c.why ? 1 : 0))
                break;
            EXPECT_EQ(readBytes(aside), saved);
            EXPECT_EQ(readBytes(held), atName);
            if (!c.why) {
                EXPECT_EQ(readBytes(lock), lockText);
                continue;
            }
            EXPECT_EQ(found.kept[0].hidden, aside);
            EXPECT_EQ(found.kept[0].why, *c.why);
            EXPECT_FALSE(found.kept[0].reason.contains(dir.path())) << "the reader's words, not the user's";
            const bool nameHeld =
                *c.why == FileKeptAside::NameTaken || *c.why == FileKeptAside::FormerNotRemoved;
            EXPECT_EQ(found.kept[0].name, nameHeld ? name
                                          : *c.why == FileKeptAside::OtherName
                                              ? RecordStore::fileName(other.siteName, other.passage)
                                              : QString());
            EXPECT_EQ(platform::nameLockState(lock), platform::LockState::Stopped) << "given up";
        }
        if (!c.why)
            continue;
        // A later save of the name judges the file as the start does: it neither puts it under the
        // name nor writes over it. Where the name holds a file, the save needs the place beside it
        // and fails, naming it; a new file at a free name does not.
        const QStringList there = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.why == FileKeptAside::NameTaken || c.why == FileKeptAside::FormerNotRemoved) {
            limited.readWith({});
            const platform::GuardedResult save =
                platform::replaceFile(held, "plus tard", platform::fileVersion(held));
            EXPECT_TRUE(save.result.error.contains(QFileInfo(aside).fileName()))
                << save.result.error.toStdString();
            EXPECT_EQ(readBytes(held), atName);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), there);
        } else {
            const platform::Result save = platform::saveNewFile(path, "plus tard");
            EXPECT_TRUE(save.ok) << save.error.toStdString();
            EXPECT_EQ(readBytes(path), "plus tard");
            limited.readWith({});
        }
        EXPECT_EQ(readBytes(aside), saved);
        EXPECT_EQ(record::cleanUpDataFolder(dir.path()).kept.size(), 1) << "told at the next start";
    }
}

// A save killed once its new file took the name leaves a lock that, naming both files before either
// moved, proves the file beside the name the former one: the next start, or the next save of that
// name, removes it.
TEST_F(SetAsideRecords, AFileBesideItsNameGoesOnItsOwnLocksProof)
{
    for (const bool byStart : {true, false}) {
        SCOPED_TRACE(byStart ? "the next start" : "the next save");
        QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path());
        killAfterPlacing();
        if (byStart) {
            const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir.path());
            EXPECT_TRUE(found.putBack.isEmpty() && found.kept.isEmpty());
            EXPECT_EQ(found.removed, 1);
        } else {
            EXPECT_EQ(platform::replaceFile(path, "encore", platform::fileVersion(path)).outcome,
                      platform::GuardedResult::Done);
        }
        EXPECT_EQ(readBytes(path), byStart ? "nouveau" : "encore");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
}

// A record beside its name whose lock, or the lock of its stopped lock, names no copy yet (a copy
// killed as it made it) is a live copy's until the bound: the start tells it at once, whole, with the
// seconds left; the first start past the bound puts it back.
TEST_F(SetAsideRecords, ARecordWhoseLockNamesNoCopyYetIsToldAtOnceAndBackPastTheBound)
{
    for (const QString& inTheWay : {lock, lock + u'+'}) {
        SCOPED_TRACE(inTheWay.toStdString());
        QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path());
        loseASave();
        writeBytes(inTheWay, QByteArray());
        const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir.path());
        EXPECT_TRUE(found.putBack.isEmpty() && found.kept.isEmpty());
        ASSERT_EQ(found.waiting.size(), 1);
        EXPECT_EQ(found.waiting[0].hidden, aside);
        EXPECT_EQ(found.waiting[0].name, name);
        EXPECT_TRUE(found.waiting[0].secondsLeft >= 1 && found.waiting[0].secondsLeft <= 30);
        const QString text = record::setAsideRecordsText(dir.path(), found);
        EXPECT_TRUE(text.contains(QFileInfo(aside).fileName()) && text.contains(name) &&
                    text.contains(platform::durationText(std::chrono::seconds(found.waiting[0].secondsLeft))))
            << text.toStdString();
        EXPECT_EQ(readBytes(aside), saved);

        const timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(inTheWay).constData(), aMinuteAgo, 0);
        const platform::StaleLocksFinished past = record::cleanUpDataFolder(dir.path());
        EXPECT_EQ(past.putBack, QStringList{name});
        EXPECT_TRUE(past.waiting.isEmpty());
        EXPECT_EQ(readBytes(path), saved);
    }
}

// What the start's box says: each hidden file once, by its own name, for what it is (the name it
// should bear, where known), with what to do by hand; the data folder named once.
TEST(SetAsideRecordsText, TellsEachFileOnceWithWhatItIsAndWhatToDo)
{
    const QString hidden = QStringLiteral("/d/.mirelot-verrou-0123456789abcdef~");
    const QString record = QStringLiteral("C~Passage N1.FLX2009");
    const struct
    {
        FileKeptAside kept;
        QStringList named; // besides the hidden file
        QString toDo;
    } cases[] = {
        {{hidden, record, FileKeptAside::NameTaken, QStringLiteral("/d/c~passage n1.FLX2009"), {}},
         {record, QStringLiteral("« c~passage n1.FLX2009 »")},
         QStringLiteral("Comparez")},
        {{hidden, record, FileKeptAside::FormerNotRemoved, QStringLiteral("/d/") + record,
          QStringLiteral("opération non permise")},
         {record, QStringLiteral("opération non permise"), QStringLiteral("remplacée")},
         QStringLiteral("Vous pouvez la supprimer")},
        {{hidden, record, FileKeptAside::NotMoved, {}, QStringLiteral("l'accès est refusé")},
         {record, QStringLiteral("l'accès est refusé")},
         QStringLiteral("Donnez-lui ce nom")},
        {{hidden, record, FileKeptAside::OtherName, {}, {}}, {record}, QStringLiteral("donnez-le-lui")},
        {{hidden, {}, FileKeptAside::Nameless, {}, QStringLiteral("il ne porte pas de nom de site")},
         {QStringLiteral("il ne porte pas de nom de site"), QStringLiteral(".FLX2009")},
         QStringLiteral("renommez-le")},
        {{hidden, {}, FileKeptAside::NotOurs, {}, {}},
         {QStringLiteral("pas un relevé")},
         QStringLiteral("supprimez")},
        {{hidden, {}, FileKeptAside::Unreadable, {}, QStringLiteral("permission refusée")},
         {QStringLiteral("permission refusée")},
         QStringLiteral("le droit de le lire")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.why);
        platform::StaleLocksFinished found;
        found.kept = {c.kept};
        const QString text = record::setAsideRecordsText(QStringLiteral("/d"), found);
        EXPECT_EQ(text.count(QFileInfo(hidden).fileName()), 1) << text.toStdString();
        EXPECT_LE(text.count(record), 1) << "the name it should bear, once";
        EXPECT_FALSE(text.contains(hidden)) << "its path repeated";
        EXPECT_EQ(text.count(QStringLiteral("« /d »")), 1) << "the data folder";
        for (const QString& n : c.named)
            EXPECT_TRUE(text.contains(n)) << n.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(text.contains(c.toDo)) << text.toStdString();
    }

    platform::StaleLocksFinished both;
    both.putBack =
        QStringList{QStringLiteral("A~Passage N1.FLX2009"), QStringLiteral("B~Passage N2.FLX2009")};
    both.kept = {cases[0].kept, cases[5].kept};
    const QString text = record::setAsideRecordsText(QStringLiteral("/d"), both);
    EXPECT_EQ(text.count(QStringLiteral("« /d »")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n- A~Passage N1.FLX2009\n- B~Passage N2.FLX2009")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 fichiers")) && text.contains(QStringLiteral("2 relevés")))
        << text.toStdString();

    // A record waiting for its lock, a second left: its count said as a count of seconds.
    platform::StaleLocksFinished waiting;
    waiting.waiting = {{hidden, record, 1}};
    const QString soon = record::setAsideRecordsText(QStringLiteral("/d"), waiting);
    EXPECT_TRUE(soon.contains(QStringLiteral("1 seconde")) && !soon.contains(QStringLiteral("1 secondes")))
        << soon.toStdString();
}
