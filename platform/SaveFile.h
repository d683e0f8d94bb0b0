#pragma once
// The one way the program writes a file: the content goes whole to a temporary file beside the
// target, is flushed and checked, and only then replaces the target by a rename. On any failure
// the old file stays byte for byte, no temporary file is left, and the reason names the file and
// says in French what went wrong (full disk, permission denied, missing folder, read-only file
// system, a name too long, or a general case).
//
// The temporary file has a short hidden name of its own (".mirelot-" and six characters), never
// one made from the target's: a name of the longest length the file system takes can be written
// again and again. It is locked while the save writes it; one that a copy killed midway left is
// removed at the next start (removeLeftoverSaveFiles). The content is flushed, checked and synced before the
// rename (QSaveFile's commit() on Qt 6.4 reports success after a failed write, and needs seven bytes more
// than the target's name).

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class QIODevice;

namespace platform {

// What a save does with a symbolic link under the name it writes.
enum class Links {
    // A file of the data folder, which is shared ground: a link there is no file of the folder,
    // never written through (its file may be anywhere) nor replaced by a file.
    Refuse,
    // A file of the user's own outside the data folder (the settings store, a reference table, a
    // workbook he chose): a link to a plain file is followed, as desktop editors do; the file it
    // names is replaced through the same save, in its own folder, and the link stays.
    Follow,
};

// The file that a save following links writes for path: path itself, or the file its symbolic
// link names, through a chain of links (it may not exist yet: the save then makes it). A folder, a
// FIFO or a device at path or at the end of its links, or a loop of links, is refused with what
// stands there.
ResultOf<QString> followedPath(const QString& path);

// Writes bytes as the whole content of the file at path. A folder, a FIFO or a device at path is
// refused, and so is a link unless links are followed: the reason says what stands there. The file
// written keeps the mode of the file it replaces.
Result saveFile(const QString& path, const QByteArray& bytes, Links links = Links::Refuse);

// Lets writer write the whole content into the device; a failure abandons the save (the old file
// stays). Its reason is a fragment ("la feuille ne peut pas être ajoutée") that the save's
// reason takes after the file's name; a failure without one is a failed write, said from the
// system's error.
using ContentWriter = std::function<Result(QIODevice& out)>;
Result saveFile(const QString& path, const ContentWriter& writer, Links links = Links::Refuse);

// Copies a finished file (say a workbook built in a temporary folder) over the target.
Result saveFileFrom(const QString& path, const QString& source, Links links = Links::Refuse);

// What tells one version of a file from another: every save makes a new file (a new inode, whose
// generation tells it from a removed file whose number it took again), and a file written in
// place changes its size or its modification time (to the file system's tick). Taken without
// following a link; empty (exists() false) when there is no file.
struct FileVersion
{
    quint64 device = 0;
    quint64 inode = 0;
    quint64 generation = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    bool exists() const { return size >= 0; }
    bool operator==(const FileVersion&) const = default;
};
FileVersion fileVersion(const QString& path);
// The version of the file open at handle (empty when it cannot be told).
FileVersion openedFileVersion(int handle);

// The permission bits of the plain file at path (a link not followed); -1 when there is none.
int fileMode(const QString& path);

// The outcome of a write, a rename or a new file of a shared folder, made only while the files it
// concerns are the versions expected.
struct [[nodiscard]] GuardedResult
{
    enum Outcome { Done, Changed, Gone, Failed };
    Outcome outcome = Failed;
    Result result;       // ok when done; the reason when failed
    FileVersion version; // done: the file written; changed: the file found
    QString file;        // changed or gone: the path of the file found changed, or gone
    // Failed: `from` could not take the name path; nothing changed.
    bool renameRefused = false;
    // Failed: `from` took the name path, then the new content failed and it could not go back
    // under its former name: it bears the name path (file), with its former content (version).
    bool movedWithoutContent = false;
};

// What a guarded write does in a shared folder (the data folder): the content goes to `path`,
// which holds the version `expected` now, or, when expected is empty, is a name no file bears in
// any spelling (sameFileName); `from`, when given, is a file that takes the name path in the same
// write (a record renamed by its save), holding the version fromExpected.
struct Placement
{
    QString path;
    FileVersion expected;
    QString from;
    FileVersion fromExpected;
    int mode = -1; // the new file's permission bits; -1: those of the file replaced or renamed,
                   // else the user's usual ones
};

// Writes bytes (or, without bytes, gives `from` the name path) under the locks of the names
// concerned (platform/NameLock.h), so that no other copy of the program writes them meanwhile,
// on this machine or another sharing the folder. Under them the files are checked: a file that is
// not the version expected is left as it is (Changed, with the version found and its path), a file
// expected that is gone is said so (Gone); nothing is written then. Otherwise the new content,
// written whole to a temporary file beforehand, takes the name by one rename: at every moment the
// name holds the old file or the new one. A rename goes the same way: `from` first takes the
// name path, then the new content replaces it, so that the record is under one name at every
// moment. A link, a folder, a FIFO or a device is neither replaced nor renamed (Failed). Done
// gives the version of the file written.
//
// A folder whose rename cannot replace a file (CIFS without its unix extensions) has the file
// replaced set beside its name (NameLocks::asideWhileReplaced) for the moment the new one takes
// it: the only moment the name is free. A copy stopped then leaves it to the next that takes the
// name's lock, which puts it back or removes it.
GuardedResult placeFile(const Placement& placement, const QByteArray* bytes);

// Writes bytes over the file at path only while it is the version expected (placeFile).
GuardedResult replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& expected);

// Writes bytes as a new file at path, never over another: a file of that name in any spelling is
// kept (the save then fails, saying that a file of that name exists). written receives the new
// file's version. mode: the permission bits; -1 gives the user's usual ones.
Result saveNewFile(const QString& path, const QByteArray& bytes, FileVersion* written = nullptr,
                   int mode = -1);

// Gives the file at from the name to, never replacing a file of that name in any spelling (a
// change of letter case of from's own name is a rename), under the names' locks. The failure names
// the file and why: the file that has the name ("Le fichier ... existe déjà."), or from gone.
Result renameFile(const QString& from, const QString& to);

// Gives the file at from the name to where no file has that name exactly: 0, or the system error
// number (EEXIST when a file has the name). For the files of the user's own, beside the data
// folder (the settings store set aside): a file system without renameat2's flags has the name
// checked free, then taken.
int renameWithoutReplacing(const QString& from, const QString& to);

// Removes the temporary files of saves that a copy killed midway left in the folder: the plain
// files named ".mirelot-" and six letters or digits, this user's, whose lock no running save holds
// and that have not changed for `settling` (a save making one at that moment may not have locked
// it yet). Such a file only ever holds a save's content not yet told saved. Other files, links and
// folders are never touched. Returns the number removed.
int removeLeftoverSaveFiles(const QString& folder, std::chrono::seconds settling = std::chrono::seconds(60));

// The reason, in French, for a system error number (errno); a general text for others.
QString fileErrorReason(int errorNumber);

// "Le fichier « path » ne peut pas être écrit : reason."
QString writeFailureText(const QString& path, const QString& reason);
// "Le fichier « path » ne peut pas être lu : reason."
QString readFailureText(const QString& path, const QString& reason);

} // namespace platform
