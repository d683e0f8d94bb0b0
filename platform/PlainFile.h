#pragma once
// Files are read only when they are plain files: a FIFO, a device or a folder under a file's name
// is never opened to be read, so that no read waits forever. Files of the data folder are plain
// files of that folder, or they are not used: a symbolic link under a file's name is never
// followed there (whether it names a file elsewhere or a device), so that nothing reads or writes
// outside the folder. The user's own files outside it follow their links to a plain file, as
// editors do.

#include "platform/Result.h"
#include "platform/SaveFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

class QFile;

namespace platform {

// Why what stands at path (its last name not followed) is not a plain file: "c'est un lien
// symbolique", "c'est un dossier", "ce n'est pas un fichier ordinaire"; empty for a plain file
// and for no file at all.
QString notPlainFileReason(const QString& path);

// A file over the bound of its kind: "il est trop grand pour <kind> (size octets, maxBytes au plus)".
QString tooLargeReason(const QString& kind, qint64 size, qint64 maxBytes);

// Opens the plain file at path to be read, into file (not open yet), with mode (ReadOnly, perhaps
// Unbuffered): the one way the program opens a file it reads. A symbolic link is followed to its
// plain file when links are followed, and refused when they are not. What stands at the name is
// looked at first, so that a FIFO or a device is never even opened; the file opened (without
// waiting) is checked again, whatever came under the name meanwhile, before a byte is read. True
// when the file is open; false, file left closed, when there is no file at the name (nor at the
// end of its links). A failure names the file and says what stands there: "Le fichier « path » ne
// peut pas être lu : c'est un dossier", "ce n'est pas un fichier ordinaire", "c'est un lien
// symbolique" (links refused), "c'est un lien symbolique sans fin", or the system's reason.
ResultOf<bool> openPlainFile(QFile& file, const QString& path, Links links,
                             QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The bytes of the plain file at path, nothing when there is none. The file is opened without
// following a link (openPlainFile) and checked to be of at most maxBytes bytes before a byte is
// read: anything else fails, the reason ("Le fichier « path » ne peut pas être lu : ...") saying
// what stands there or, for a file over maxBytes, "il est trop grand pour <kind> (n octets,
// maxBytes au plus)". A read that fails fails the whole.
//
// When read is given, it receives the version of the file read (as fileVersion gives it), taken
// from the opened file itself rather than from its name, and a file written while it is read fails
// ("il a été modifié pendant sa lecture"): the bytes are then the whole of that one version.
ResultOf<std::optional<QByteArray>> readPlainFile(const QString& path, qint64 maxBytes, const QString& kind,
                                                  FileVersion* read = nullptr);

} // namespace platform
