#include "platform/PlainFile.h"

#include "platform/FileSystemCalls.h"
#include "platform/SaveFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reasonForMode(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISLNK(mode))
        return QStringLiteral("c'est un lien symbolique");
    if (S_ISDIR(mode))
        return QStringLiteral("c'est un dossier");
    return QStringLiteral("ce n'est pas un fichier ordinaire");
}

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString notPlainFileReason(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return reasonForMode(st.st_mode);
}

QString tooLargeReason(const QString& kind, qint64 size, qint64 maxBytes)
{
    return QStringLiteral("il est trop grand pour %1 (%2 octets, %3 au plus)")
        .arg(kind)
        .arg(size)
        .arg(maxBytes);
}

ResultOf<bool> openPlainFile(QFile& file, const QString& path, Links links, QIODevice::OpenMode mode)
{
    using Opened = ResultOf<bool>;
    const auto failed = [&path](const QString& why) { return Opened::failure(readFailureText(path, why)); };
    const bool follow = links == Links::Follow;
    // No file at the name, nor at the end of its links, nor a folder where the path needs one.
    const auto absent = [](int error) { return error == ENOENT || error == ENOTDIR; };
    const auto systemReason = [follow](int error) {
        if (error == ELOOP)
            return follow ? QStringLiteral("c'est un lien symbolique sans fin") : reasonForMode(S_IFLNK);
        return fileErrorReason(error);
    };
    const QByteArray name = QFile::encodeName(path);
    // A look at the name first, so that a device or a FIFO is never even opened; then the opened
    // file itself is checked, whatever came under the name meanwhile.
    struct stat st = {};
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return absent(errno) ? Opened::success(false) : failed(systemReason(errno));
    if (const QString why = reasonForMode(st.st_mode); !why.isEmpty())
        return failed(why);
    Descriptor opened{
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW))};
    if (opened.fd < 0)
        return absent(errno) ? Opened::success(false) : failed(systemReason(errno));
    if (::fstat(opened.fd, &st) != 0)
        return failed(fileErrorReason(errno));
    if (const QString why = reasonForMode(st.st_mode); !why.isEmpty())
        return failed(why);
    // A plain file: reads of it never wait anyway.
    if (const int flags = ::fcntl(opened.fd, F_GETFL); flags >= 0)
        ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(opened.fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return failed(fileErrorReason(EIO));
    opened.fd = -1; // the file closes it now
    return Opened::success(true);
}

ResultOf<std::optional<QByteArray>> readPlainFile(const QString& path, qint64 maxBytes, const QString& kind,
                                                  FileVersion* read)
{
    using Bytes = ResultOf<std::optional<QByteArray>>;
    const auto failed = [&path](const QString& why) { return Bytes::failure(readFailureText(path, why)); };
    QFile file;
    const ResultOf<bool> opened =
        openPlainFile(file, path, Links::Refuse, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!opened)
        return Bytes::failure(opened.result);
    if (!opened.value)
        return Bytes::success(std::nullopt);
    const FileVersion before = openedFileVersion(file.handle());
    if (!before.exists())
        return failed(fileErrorReason(errno));
    if (before.size > maxBytes)
        return failed(tooLargeReason(kind, before.size, maxBytes));
    // Read to its end, never past the bound, should it grow while it is read.
    QByteArray bytes(qsizetype(before.size) + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                return failed(tooLargeReason(kind, total, maxBytes));
            bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, 2 * total)));
        }
        const ssize_t n =
            fileSystemCalls().read(file.handle(), bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(fileErrorReason(errno));
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxBytes)
        return failed(tooLargeReason(kind, total, maxBytes));
    if (read) {
        // Written meanwhile: more or fewer bytes than it held when opened, or a modification time
        // that moved.
        *read = openedFileVersion(file.handle());
        if (!read->exists())
            return failed(fileErrorReason(errno));
        if (total != before.size || !(*read == before))
            return failed(QStringLiteral("il a été modifié pendant sa lecture"));
    }
    bytes.truncate(qsizetype(total));
    return Bytes::success(std::move(bytes));
}

} // namespace platform
