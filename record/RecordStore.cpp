#include "record/RecordStore.h"

#include "common/Globals.h"
#include "common/Paths.h"
#include "common/PlainText.h"
#include "common/Settings.h"
#include "grid/Grid.h"
#include "grid/GridFile.h"
#include "platform/Dialogs.h"
#include "platform/FolderFiles.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"
#include "platform/Services.h"
#include "record/RecordFileLayout.h"
#include "record/SingleLineValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace record {

namespace {

QString refusedCharacterText(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?<>|\"");
    for (const QChar ch : name) {
        if (refused.contains(ch))
            return QStringLiteral("le caractère « %1 »").arg(ch);
        if (common::isControlCharacter(ch))
            return common::controlCharacterName(ch);
    }
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("la suite de caractères « .. »");
    return QString();
}

// The name the user sees for the file a record was opened from: its extension in capitals.
QString shownOldName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot + 1) + fileName.mid(dot + 1).toUpper();
}

// The key under which a file's version is remembered: one key for the names common::sameFileName
// takes for one.
QString versionKey(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Two names of one file (common::sameFileName) that are not written with the same letters: their
// case differs somewhere. Composed or decomposed accents alone are no difference.
bool differsInCase(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C) != b.normalized(QString::NormalizationForm_C);
}

QString renameMessage(const QString& oldName, const QString& newName)
{
    const QString lf = QStringLiteral("\n");
    return QStringLiteral("ATTENTION !") + lf + lf +
           QStringLiteral("Afin de garantir une cohésion d'ensemble et suite à la modification d'une des "
                          "caractèristiques de votre relevé, le nom du fichier initial ") +
           lf + lf + oldName + lf + lf + QStringLiteral(" va être renommé en ") + lf + lf + newName;
}

// Asks whether a file holding another record may be replaced; No is the default.
bool replaceAllowed(const QString& existingName)
{
    const QString text =
        QStringLiteral("Le fichier « %1 » existe déjà : il contient un autre relevé du même site "
                       "et du même passage.\n\nVoulez-vous le remplacer par le relevé que vous "
                       "enregistrez ?")
            .arg(existingName);
    return platform::dialogs().ask(
               text, platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
               common::kProgramName) == platform::mb::Yes;
}

} // namespace

RecordStore::RecordStore(const QString& dataFolder) : m_folder(common::normalisePath(dataFolder)) {}

RecordStore RecordStore::fromSettings()
{
    return RecordStore(
        fun_Get_Setting_Str(common::kParametersSection, QStringLiteral("Dossier"), gstr_Dossier));
}

QString RecordStore::fileName(const QString& siteName, int passage)
{
    return siteName + QStringLiteral("~Passage N") + QString::number(passage) + kRecordExtension;
}

int RecordStore::passageOfFileName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral("~Passage N(\\d+)\\.[^.]*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString RecordStore::pathOf(const QString& fileName) const { return common::joinPath(m_folder, fileName); }

platform::Result RecordStore::checkFileName(const QString& name) const
{
    if (const QString refused = refusedCharacterText(name); !refused.isEmpty())
        return platform::Result::failure(
            QStringLiteral(
                "Le nom de fichier « %1 » contient %2, qui ne peut pas figurer dans un nom de fichier : "
                "veuillez le retirer du lieu-dit et des noms de l'observateur.")
                .arg(name, refused));
    if (const qsizetype bytes = name.toUtf8().size(); bytes > kMaxFileNameBytes)
        return platform::Result::failure(
            QStringLiteral(
                "Le nom de fichier « %1 » est trop long (%2 octets, %3 au plus) : veuillez raccourcir le "
                "lieu-dit ou les noms de l'observateur.")
                .arg(name)
                .arg(bytes)
                .arg(kMaxFileNameBytes));
    const QString folder = QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath());
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    if (name.trimmed().isEmpty() || QFileInfo(path).absolutePath() != folder)
        return platform::Result::failure(
            QStringLiteral("Le fichier « %1 » ne serait pas dans le dossier des données « %2 ».")
                .arg(name, QDir::toNativeSeparators(m_folder)));
    return platform::Result::success();
}

QStringList RecordStore::siteFiles(const QString& siteName) const
{
    QStringList out;
    if (siteName.isEmpty())
        return out;
    const QStringList names = common::listFiles(m_folder, QStringLiteral("*") + kRecordExtension);
    for (const QString& n : names)
        if (n.startsWith(siteName, Qt::CaseInsensitive))
            out << n;
    return out;
}

QString RecordStore::latestFile(const QString& siteName) const
{
    // A link is no file of the folder, and load refuses it: the site's latest passage is among its
    // own files.
    QStringList files = siteFiles(siteName);
    files.removeIf([this](const QString& name) { return !common::checkPlainName(m_folder, name).ok; });
    const auto latest = std::max_element(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int pa = passageOfFileName(a);
        const int pb = passageOfFileName(b);
        return pa != pb ? pa < pb : a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return latest == files.end() ? QString() : *latest;
}

StoredPassages RecordStore::storedPassages(const QString& siteName) const
{
    StoredPassages out;
    if (siteName.isEmpty())
        return out;
    for (const QString& name : siteFiles(siteName)) {
        grid::Grid g;
        if (const platform::Result r = load(name, g); !r.ok) {
            out.unreadable << r.error;
            continue;
        }
        if (const int index = RecordLayout::passageIndexOf(g); index >= 0)
            out.passages << index;
    }
    // A passage whose file name is taken all the same (a file that cannot be read, a link, a
    // sub-folder, a FIFO) cannot be saved under it: it is no free passage either.
    const QStringList taken = platform::folderEntryNames(m_folder);
    const auto isTaken = [&taken](const QString& name) {
        return std::any_of(taken.cbegin(), taken.cend(),
                           [&name](const QString& t) { return platform::sameFileName(t, name); });
    };
    for (int index = 0; index < kPassageCount; ++index)
        if (!out.passages.contains(index) && isTaken(fileName(siteName, index + 1)))
            out.passages << index;
    return out;
}

grid::GridFile::Bounds RecordStore::fileBounds()
{
    grid::GridFile::Bounds b;
    b.kind = QStringLiteral("un relevé");
    b.bytes = file::kMaxFileBytes;
    b.rows = file::kMaxFileRows;
    b.cells = file::kMaxFileCells;
    return b;
}

platform::Result RecordStore::checkFileBounds(const grid::Grid& written, const QByteArray& complete)
{
    if (const platform::Result r = grid::GridFile::checkBounds(written, complete, fileBounds()); !r.ok)
        return platform::Result::failure(
            QStringLiteral("Le relevé n'est pas enregistré : %1. Veuillez raccourcir les commentaires, les "
                           "autres textes saisis ou les listes d'espèces.")
                .arg(r.error));
    return platform::Result::success();
}

platform::Result RecordStore::load(const QString& name, grid::Grid& grid) const
{
    const platform::ResultOf<QString> lookup = common::findDataFile(m_folder, name);
    if (!lookup)
        return lookup.result;
    const QString& found = lookup.value;
    if (found.isEmpty()) {
        // No file of the folder: nothing, or a FIFO, a device or a folder, which is said.
        const QString what = platform::notPlainFileReason(pathOf(name));
        return platform::Result::failure(platform::readFailureText(
            pathOf(name), what.isEmpty() ? QStringLiteral("il n'existe pas") : what));
    }
    // Taken before the read: a change made while the file is read is seen at the next save.
    const platform::FileVersion version = platform::fileVersion(found);
    platform::Result loaded = grid::GridFile::load(grid, found, grid::GridFile::Complete, fileBounds());
    if (loaded.ok)
        remember(QFileInfo(found).fileName(), version);
    return loaded;
}

RecordReadResult RecordStore::open(const QString& name, const ReadOptions& options) const
{
    grid::Grid g;
    if (platform::Result r = load(name, g); !r.ok)
        return {r, {}};
    RecordReadResult read = RecordLayout::read(g, options);
    if (!read.result.ok)
        read.result.error = platform::readFailureText(pathOf(name), read.result.error);
    return read;
}

platform::FileVersion RecordStore::rememberedVersion(const QString& name) const
{
    return m_versions.value(versionKey(name));
}

void RecordStore::remember(const QString& name, const platform::FileVersion& version) const
{
    if (version.exists())
        m_versions.insert(versionKey(name), version);
    else
        m_versions.remove(versionKey(name));
}

QString RecordStore::changedQuestion(const QString& name)
{
    return QStringLiteral(
               "ATTENTION !\n\nLe fichier « %1 » a été modifié depuis que vous l'avez ouvert ou "
               "enregistré, sans doute par une autre copie du programme.\n\nVoulez-vous le "
               "remplacer par le relevé que vous enregistrez ?\n\nOui : le fichier est remplacé et "
               "les modifications de l'autre copie sont perdues.\nNon : rien n'est enregistré, la "
               "fenêtre reste ouverte avec vos données.")
        .arg(name);
}

QString RecordStore::goneMessage(const QString& name, const QString& newName)
{
    return QStringLiteral(
               "ATTENTION !\n\nLe fichier « %1 » n'existe plus : il a été renommé ou supprimé depuis "
               "que vous l'avez ouvert ou enregistré, sans doute par une autre copie du "
               "programme.\n\nVotre relevé va être enregistré comme un nouveau relevé sous le nom "
               "« %2 ».")
        .arg(name, newName);
}

namespace {

void tell(const QString& text)
{
    platform::dialogs().ask(text, platform::mb::OKOnly | platform::mb::Exclamation, common::kProgramName);
}

// Whether the user lets a file that another copy changed since this store read or wrote it be
// replaced; No is the default.
bool changeAccepted(const QString& path)
{
    return platform::dialogs().ask(RecordStore::changedQuestion(QFileInfo(path).fileName()),
                                   platform::mb::YesNo | platform::mb::Exclamation |
                                       platform::mb::DefaultButton2,
                                   common::kProgramName) == platform::mb::Yes;
}

} // namespace

platform::Result RecordStore::recordBytes(const SurveyRecord& record, grid::Grid& grid,
                                          QByteArray& bytes) const
{
    if (record.passage < 1 || record.passage > kPassageCount)
        return platform::Result::failure(
            QStringLiteral("Le relevé n'est pas enregistré : son numéro de passage n'est pas choisi."));
    if (platform::Result r = checkSingleLineValues(record); !r.ok)
        return r;
    if (platform::Result r = checkFileName(fileName(record.siteName, record.passage)); !r.ok)
        return r;
    // A record that no reader would take again is not written, and nothing is asked.
    RecordLayout::write(record, grid);
    bytes = grid::GridFile::toComplete(grid);
    return checkFileBounds(grid, bytes);
}

SaveResult RecordStore::save(const SurveyRecord& record, const QString& openedFileName,
                             grid::Grid* written) const
{
    SaveResult out;
    grid::Grid local;
    QByteArray bytes;
    if (out.result = recordBytes(record, written ? *written : local, bytes); !out.result.ok)
        return out;
    const QString name = fileName(record.siteName, record.passage);
    const auto notSaved = [&out](const QString& path) {
        out.declined = true;
        out.result = platform::Result::failure(
            QStringLiteral("Le relevé n'est pas enregistré : le fichier « %1 » est conservé.")
                .arg(QFileInfo(path).fileName()));
        return out;
    };

    // The file the record was opened from (or last written to). Gone, renamed or set aside by
    // another copy, even between being found and being checked: the user is told, and the record
    // is saved as a new record.
    platform::Placement place;
    if (!openedFileName.isEmpty()) {
        place.from = common::findFile(m_folder, openedFileName);
        if (!place.from.isEmpty()) {
            if (m_beforeOpenedFileCheck)
                m_beforeOpenedFileCheck();
            place.fromExpected = platform::fileVersion(place.from);
        }
        if (!place.fromExpected.exists()) {
            place.from.clear();
            tell(goneMessage(openedFileName, name));
        }
    }
    const QString openedPath = place.from;
    const bool modifying = !place.from.isEmpty();
    const bool sameFile = modifying && common::sameFileName(shownOldName(openedFileName), name);

    // The version of the opened file that this save may replace: the one read or last written,
    // or, when another copy changed it since, the one the user agreed to replace.
    if (modifying) {
        const platform::FileVersion known = rememberedVersion(QFileInfo(place.from).fileName());
        const platform::FileVersion current = place.fromExpected;
        place.fromExpected = known.exists() ? known : current;
        if (!(place.fromExpected == current)) {
            if (!changeAccepted(place.from))
                return notSaved(place.from);
            place.fromExpected = current;
        }
    }

    // Where the record goes: over the opened file; under its new name, the opened file taking it
    // (its letter case alone changed, or the file renamed, as the user is told); or a new name.
    // A file of another record under that name is replaced only when the user says so, as the
    // write finds it below.
    place.path = pathOf(name);
    if (sameFile && !differsInCase(QFileInfo(place.from).fileName(), name)) {
        place.path = place.from;
        place.expected = place.fromExpected;
        place.from.clear();
    } else if (!sameFile && modifying) {
        tell(renameMessage(shownOldName(openedFileName), name));
    }
    const QString oldName = QFileInfo(place.from).fileName();

    // Written only over the versions checked, under the names' locks: another copy's save in
    // between is asked about again, a file gone in between is told, a record come under the new
    // name is asked about.
    platform::GuardedResult placed;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 10) {
            out.result = platform::Result::failure(platform::writeFailureText(
                place.path, QStringLiteral("un autre programme le modifie sans cesse")));
            return out;
        }
        placed = platform::placeFile(place, &bytes);
        if (placed.outcome == platform::GuardedResult::Done)
            break;
        if (placed.outcome == platform::GuardedResult::Failed && placed.renameRefused && sameFile &&
            !place.from.isEmpty()) {
            // A folder that refuses a change of letter case alone: the record is saved under the
            // name its file has, and the user is told.
            out.notice = QStringLiteral("Le relevé est enregistré sous « %1 », mais ce fichier ne peut pas "
                                        "prendre le nom « %2 ». %3")
                             .arg(oldName, name, placed.result.error);
            place.path = place.from;
            place.expected = place.fromExpected;
            place.from.clear();
            continue;
        }
        if (placed.outcome == platform::GuardedResult::Failed) {
            out.result = placed.result;
            // The record took its new name, but not its content: the next save writes it there.
            if (placed.movedWithoutContent) {
                remember(oldName, {});
                remember(QFileInfo(placed.file).fileName(), placed.version);
                out.fileName = QFileInfo(placed.file).fileName();
                out.listChanged = true;
            }
            return out;
        }
        if (placed.outcome == platform::GuardedResult::Gone) {
            if (placed.file == openedPath)
                tell(goneMessage(QFileInfo(placed.file).fileName(), name));
            if (placed.file == place.from) {
                place.from.clear();
            } else {
                place.path = pathOf(name);
                place.expected = {};
            }
            continue;
        }
        // Changed: another copy saved the record, or the record replaced, meanwhile; or another
        // record is under the new name.
        const bool known = placed.file == place.from || place.expected.exists();
        if (!(known ? changeAccepted(placed.file) : replaceAllowed(QFileInfo(placed.file).fileName())))
            return notSaved(placed.file);
        if (placed.file == place.from) {
            place.fromExpected = placed.version;
        } else {
            place.path = placed.file;
            place.expected = placed.version;
        }
    }
    out.result = platform::Result::success();
    out.fileName = QFileInfo(place.path).fileName();
    out.listChanged = !sameFile || !place.expected.exists() || !place.from.isEmpty();
    if (!place.from.isEmpty() && !common::sameFileName(oldName, out.fileName))
        remember(oldName, {});
    remember(out.fileName, placed.version);
    return out;
}

QString RecordStore::asideName(const QString& name)
{
    QString aside = name;
    aside.replace(QLatin1Char('-'), QLatin1Char('@'));
    const qsizetype dot = aside.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && aside.mid(dot + 1).compare(QLatin1String("FLX"), Qt::CaseInsensitive) == 0)
        aside.insert(dot + 1, QLatin1Char('@'));
    return aside;
}

SetAsideResult RecordStore::setAside(const QString& name) const
{
    SetAsideResult out;
    // why: the sentences that say why, each with its period.
    auto failure = [&](const QString& why) {
        out.result = platform::Result::failure(
            QStringLiteral("Le fichier « %1 » ne peut pas être mis de côté. %2").arg(pathOf(name), why));
        return out;
    };
    const platform::ResultOf<QString> found = common::findDataFile(m_folder, name);
    if (!found) {
        out.result = found.result;
        return out;
    }
    const QString& source = found.value;
    if (source.isEmpty())
        return failure(QStringLiteral("Il n'existe pas."));

    const QString aside = asideName(QFileInfo(source).fileName());
    const QString candidate = common::freeName(m_folder, aside);

    if (const platform::Result renamed = common::renameFile(source, pathOf(candidate)); !renamed)
        return failure(renamed.error);
    out.result = platform::Result::success();
    out.fileName = candidate;
    return out;
}

CopyAsideResult RecordStore::copyAside(const QString& name, const platform::FileVersion& expected) const
{
    // Whatever the file holds is the user's and is copied whole, within what memory takes at once:
    // far beyond a record file (file::kMaxFileBytes). A larger one is not copied, and so not
    // written over.
    constexpr qint64 kMaxCopiedBytes = 256 * 1024 * 1024;
    CopyAsideResult out;
    const QString source = pathOf(name);
    const auto notMade = [&](platform::GuardedResult::Outcome outcome, const QString& why) {
        out.outcome = outcome;
        out.result = platform::Result::failure(why);
        return out;
    };
    const auto notSetAside = [&](platform::GuardedResult::Outcome outcome, const QString& why) {
        return notMade(outcome, QStringLiteral("Le fichier « %1 » ne peut pas être mis de côté. %2")
                                    .arg(QDir::toNativeSeparators(source), why));
    };
    const QString gone = QStringLiteral("Il n'existe plus.");
    const QString changed =
        QStringLiteral("Il a été modifié entre-temps, sans doute par une autre copie du programme.");

    // The version is that of the file as read, so that a file written meanwhile is never copied
    // half old, half new.
    platform::FileVersion read;
    const platform::ResultOf<std::optional<QByteArray>> bytes =
        platform::readPlainFile(source, kMaxCopiedBytes, QStringLiteral("être copié"), &read);
    if (!bytes) {
        // Changed or gone while it was read, or not readable as it stands.
        const platform::FileVersion now = platform::fileVersion(source);
        if (!now.exists())
            return notSetAside(platform::GuardedResult::Gone, gone);
        if (!(now == expected))
            return notSetAside(platform::GuardedResult::Changed, changed);
        return notMade(platform::GuardedResult::Failed, bytes.result.error);
    }
    if (!bytes.value)
        return notSetAside(platform::GuardedResult::Gone, gone);
    if (!(read == expected))
        return notSetAside(platform::GuardedResult::Changed, changed);

    const QByteArray& content = *bytes.value;
    const int mode = platform::fileMode(source);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString candidate = common::freeName(m_folder, asideName(name));
        const QString target = pathOf(candidate);
        platform::FileVersion written;
        if (const platform::Result saved = platform::saveNewFile(target, content, &written, mode);
            !saved.ok) {
            if (!common::findFile(m_folder, candidate).isEmpty())
                continue; // a name taken meanwhile: the next free one
            return notMade(platform::GuardedResult::Failed, saved.error);
        }
        // The copy holds every byte read: one that does not is the save's own, and goes.
        if (written.size != expected.size) {
            if (platform::fileVersion(target) == written)
                QFile::remove(target);
            return notMade(platform::GuardedResult::Failed,
                           platform::writeFailureText(
                               target, QStringLiteral("la copie a %1 octets, le fichier « %2 » en a %3")
                                           .arg(written.size)
                                           .arg(QDir::toNativeSeparators(source))
                                           .arg(expected.size)));
        }
        out.outcome = platform::GuardedResult::Done;
        out.result = platform::Result::success();
        out.fileName = candidate;
        return out;
    }
    return notMade(platform::GuardedResult::Failed,
                   platform::writeFailureText(pathOf(asideName(name)),
                                              QStringLiteral("un autre programme prend sans cesse son nom")));
}

} // namespace record
