// A copy of the program making one guarded write of a shared folder, for the tests of copies
// killed at a step of it: "replace" writes "nouveau" over the file, "new" writes it as a new file,
// "rename" writes it under the other name, the file taking that name, "move" gives the file the
// other name, and "start" does what the start of the program does with the locks of the file's
// folder. The folder's limits and the step at which the copy is killed come from the
// environment (testing_support::LimitedFileSystem). Prints "done", or what else came.
// Arguments: the operation, the file, the other name's path.

#include "platform/NameLock.h"
#include "platform/SaveFile.h"
#include "tests/support/LimitedFileSystem.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QByteArray op(argv[1]);
    const QString path = QString::fromUtf8(argv[2]);
    const QString other = QString::fromUtf8(argv[3]);
    const testing_support::LimitedFileSystem limited(testing_support::LimitedFileSystem::fromEnvironment());
    const QByteArray content("nouveau");
    platform::Result r;
    if (op == "replace")
        r = platform::replaceFile(path, content, platform::fileVersion(path)).result;
    else if (op == "new")
        r = platform::saveNewFile(path, content);
    else if (op == "rename")
        r = platform::placeFile({other, {}, path, platform::fileVersion(path), -1}, &content).result;
    else if (op == "move")
        r = platform::renameFile(path, other);
    else if (op == "start")
        static_cast<void>(platform::finishStaleNameLocks(QFileInfo(path).absolutePath()));
    else
        return 2;
    std::cout << (r.ok ? std::string("done") : r.error.toStdString()) << std::endl;
    return 0;
}
