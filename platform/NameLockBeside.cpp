// The judgement of a file set beside its name, on a folder whose rename cannot replace a file: it
// goes back under its name, or goes on its own lock's proof that the name holds its newer version,
// or stays whole, told. One routine for the save, which meets it as it takes the name's lock, and
// for the start. Relies on the lock's text (NameLockText.cpp) and on the reader of a hidden file's
// content that the caller gives.
#include "platform/NameLockParts.h"

#include "platform/FileSystemCalls.h"
#include "platform/FolderFiles.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace namelock {

namespace {

// Whether the plain file at path is the one a lock names (identity).
bool isFileNamed(const QString& path, const QString& identity)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           fileIdentity(st) == identity;
}

} // namespace

// Whether the lock (a stopped copy's, as it left it, or this copy's own, as it stands) proves that
// the file beside the name `file` is the name's former file, which its holder replaced: the lock is
// whole, the lock of that name and names it; it names the file beside the name and the file its
// holder was placing at the name (NameLocks::namePlacing), two files it can tell apart; the file
// beside the name is the first, and a plain file at the name, spelled exactly so, is the second.
// A lock given up names those files only where its holder proved the file former and the folder
// refused to remove it. The one judgement of the save and of the start.
bool provesFormer(const QString& lockPath, const ParsedHolder& lock, const QString& file)
{
    const LockHolder& h = lock.holder;
    if (!lock.complete || h.aside.isEmpty() || h.placing.isEmpty() || h.aside == h.placing ||
        provenName(lockPath, lock) != file)
        return false;
    const QString folder = QFileInfo(lockPath).absolutePath();
    return isFileNamed(lockPath + kAsideMark, h.aside) &&
           isFileNamed(folder + QLatin1Char('/') + file, h.placing) && folderFileNames(folder).contains(file);
}

// A file as a lock names it: its size and modification time, which a rename keeps on every file
// system, whatever numbers the folder gives its files from one mount to the next.
QString fileIdentity(const struct stat& st)
{
    return QStringLiteral("%1:%2").arg(qint64(st.st_size)).arg(nanoseconds(st.st_mtim));
}

// What a stopped copy left under way on the name of the lock at lockPath, which this copy now holds
// (stopped: that copy's lock as found, untouched; none when there was none). A file set beside
// the name goes back under the name the lock gives or, when it gives none, under the name its own
// content gives (nameOf), when that name's lock is this one; only where no file bears that name in
// any spelling, never over one. When a file bears it, the one beside it goes only on the lock's
// proof that it is the name's former file (provesFormer). Anything else stays whole, kept.
Beside finishBeside(const QString& lockPath, const ParsedHolder& stopped, const NameFromContent& nameOf)
{
    const QString aside = lockPath + kAsideMark;
    Beside out;
    struct stat st;
    if (::lstat(encoded(aside).constData(), &st) != 0)
        return out;
    if (!S_ISREG(st.st_mode)) {
        out.state = Beside::NotAFile;
        return out;
    }
    const auto keep = [&](FileKeptAside::Why why, const QString& other, const QString& reason) {
        out.state = Beside::Kept;
        out.kept = {aside, out.name, why, other, reason};
        return out;
    };
    out.name = provenName(lockPath, stopped);
    out.byLock = !out.name.isEmpty();
    if (!out.byLock) {
        const ContentName given =
            nameOf ? nameOf(aside)
                   : ContentName{ContentName::Nameless, QString(),
                                 QStringLiteral("son verrou ne dit plus à quel nom il revient")};
        if (given.kind != ContentName::Named)
            return keep(given.kind == ContentName::Nameless  ? FileKeptAside::Nameless
                        : given.kind == ContentName::NotOurs ? FileKeptAside::NotOurs
                                                             : FileKeptAside::Unreadable,
                        QString(), given.reason);
        out.name = given.name;
        if (!isLockOf(lockPath, out.name))
            return keep(FileKeptAside::OtherName, QString(), QString());
    }
    const QString folder = QFileInfo(lockPath).absolutePath();
    const QString named = folder + QLatin1Char('/') + out.name;
    QString other = fileOfName(folder, out.name);
    if (other.isEmpty() && ::lstat(encoded(named).constData(), &st) == 0)
        other = named; // not a plain file, or a name the listing cannot spell
    if (!other.isEmpty()) {
        if (!provesFormer(lockPath, stopped, out.name))
            return keep(FileKeptAside::NameTaken, other, QString());
        const QByteArray former = encoded(aside);
        if (fileSystemCalls().remove(former.constData()) != 0) {
            // The folder refuses it: it stays, its lock going on naming what proves it former.
            const QString why = fileErrorReason(errno);
            out.proofAside = stopped.holder.aside;
            out.proofPlacing = stopped.holder.placing;
            return keep(FileKeptAside::FormerNotRemoved, other, why);
        }
        out.state = Beside::Removed;
        return out;
    }
    if (const int err = renameWithoutReplacing(aside, named); err != 0) {
        out.error = err;
        return keep(FileKeptAside::NotMoved, QString(), fileErrorReason(err));
    }
    out.state = Beside::PutBack;
    return out;
}

// Why a write of the name `file` fails when the file beside it stays where the write cannot do
// without it: what stands there, or why it could not go back.
Result besideFailure(const QString& lockPath, const QString& file, const Beside& found)
{
    const QString aside = lockPath + kAsideMark;
    const QString named = QFileInfo(lockPath).absolutePath() + QLatin1Char('/') + file;
    if (found.state == Beside::NotAFile)
        return notAFileFailure(named, aside, QStringLiteral("où il attend pendant qu'il est remplacé"),
                               notPlainFileReason(aside));
    return Result::failure(writeFailureText(named, asideNotBackReason(aside, fileErrorReason(found.error))));
}

QString asideTakenReason(const QString& aside, const QString& formerKept)
{
    if (!formerKept.isEmpty())
        return QStringLiteral("le fichier caché « %1 », où le fichier remplacé attend pendant que le nouveau "
                              "prend son nom, contient encore la version précédente de ce fichier, qu'un "
                              "enregistrement a remplacée et que le dossier n'a pas laissé le programme "
                              "supprimer (%2) : supprimez-le à la main")
            .arg(QDir::toNativeSeparators(aside), formerKept);
    return QStringLiteral(
               "le fichier caché « %1 », où le fichier remplacé attend pendant que le nouveau prend son "
               "nom, contient déjà un fichier mis de côté par un enregistrement interrompu, qui est "
               "gardé : comparez-le à ce fichier, puis supprimez-le ou renommez-le à la main")
        .arg(QDir::toNativeSeparators(aside));
}

} // namespace namelock

QString asideNotBackReason(const QString& aside, const QString& why)
{
    return QStringLiteral(
               "le fichier qu'il remplace, mis de côté sous « %1 », ne peut pas reprendre son nom (%2) ; "
               "il le reprendra au prochain enregistrement de ce fichier ou au prochain démarrage du "
               "programme ; si son verrou est entre-temps vidé, abîmé ou supprimé à la main, l'un ou "
               "l'autre lui rend le nom que donne son contenu quand c'est un relevé et que nul autre "
               "fichier ne porte ce nom ; sinon le démarrage signale le fichier caché, à renommer à la main")
        .arg(QDir::toNativeSeparators(aside), why);
}

} // namespace platform
