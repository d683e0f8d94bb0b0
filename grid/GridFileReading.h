#pragma once
// What the readers of every grid file code share (GridFile only): files opened and read, the
// reasons of a failure, UTF-8 decoding, and the bounds a reader sets to the files it takes.

#include "grid/GridFile.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

namespace grid::gridfile {

// The name of a file in a reason; content in memory has none.
QString fileLabel(const QString& name);
// "The file cannot be read" with the reason alone given by a parser or a check.
platform::Result fail(const QString& name, const QString& why);

bool decodeUtf8(const QByteArray& bytes, QString* out);
// Opens the plain file at path, or the plain file its symbolic link names, for reading into f
// (platform::openPlainFile), or says why it cannot be: "n'existe pas", or what stands there
// instead of a plain file (a FIFO, a device or a folder is never waited on).
platform::Result openForReading(QFile& f, const QString& path,
                                QIODevice::OpenMode mode = QIODevice::ReadOnly);
// The bytes of such a file, within the bounds' size.
platform::ResultOf<QByteArray> readAll(const QString& path, const GridFileBounds& bounds);

// The kind of file bounds are for, as a reason names it ("un relevé", "un fichier de grille").
QString kindOf(const GridFileBounds& b);
// The bounds of a kind of file (GridFileBounds); the reason names no file: callers name it
// (fail()). The size of the file:
platform::Result checkBytes(qint64 size, const GridFileBounds& b);
// The rows and columns a complete file (code 0) declares on its size line:
platform::Result checkDeclared(qint64 rows, qint64 cols, const GridFileBounds& b);

} // namespace grid::gridfile
