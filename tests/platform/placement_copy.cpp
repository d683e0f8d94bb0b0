// A copy of the program making one guarded write of a shared folder, for the tests of copies
// killed at a step of it: "replace" writes "nouveau" over the file, "new" writes it as a new file,
// "rename" writes it under the other name, the file taking that name, and "move" gives the file
// the other name. The folder's limits and the step at which the copy is killed come from the
// environment (testing_support::LimitedFileSystem). Prints "done", or what else came.
// Arguments: the operation, the file, the other name's path.

#include "platform/SaveFile.h"
#include "tests/support/LimitedFileSystem.h"

#include <QCoreApplication>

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
    else
        return 2;
    std::cout << (r.ok ? std::string("done") : r.error.toStdString()) << std::endl;
    return 0;
}
