#include "record/SetAsideRecords.h"

#include "grid/Grid.h"
#include "grid/GridFile.h"
#include "platform/ChildProcess.h"
#include "platform/PlainFile.h"
#include "platform/SaveFile.h"
#include "record/RecordFileLayout.h"
#include "record/RecordLayout.h"
#include "record/RecordStore.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace record {

namespace {

// What the system said of a file it could not read, without the file's path: the reason that the
// reader gives after "Le fichier « path » ne peut pas être lu : ".
QString readReason(const QString& path, const QString& failure)
{
    const QString head = platform::readFailureText(path, QString()).chopped(1);
    if (!failure.startsWith(head))
        return failure;
    QString reason = failure.mid(head.size());
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

platform::ContentName recordNameFromContent(const QString& path)
{
    using platform::ContentName;
    // Read as a plain file within a record's bound: what cannot be read is told by what the system
    // said; what is read, or is beyond any record's size, and does not read as one is no record.
    const grid::GridFile::Bounds bounds = RecordStore::fileBounds();
    const auto read = platform::readPlainFile(path, bounds.bytes, bounds.kind);
    if (!read)
        return platform::fileVersion(path).size > bounds.bytes
                   ? ContentName{ContentName::NotOurs, QString(), QString()}
                   : ContentName{ContentName::Unreadable, QString(), readReason(path, read.result.error)};
    if (!read.value)
        return {ContentName::Unreadable, QString(), platform::fileErrorReason(ENOENT)};
    grid::Grid g;
    if (!grid::GridFile::fromComplete(g, *read.value) ||
        !grid::GridFile::checkBounds(g, *read.value, bounds) ||
        g.cell(file::ShocRow, file::LabelColumn) != RecordLayout::kTitleShoc)
        return {ContentName::NotOurs, QString(), QString()};
    const QString site = g.cell(file::IdentificationRow, file::IdentificationColumn::Site);
    const int index = RecordLayout::passageIndexOf(g);
    if (site.trimmed().isEmpty() || index < 0)
        return {ContentName::Nameless, QString(),
                QStringLiteral("il ne porte pas de nom de site ou pas de numéro de passage")};
    const QString name = RecordStore::fileName(site, index + 1);
    if (!RecordStore(QFileInfo(path).absolutePath()).checkFileName(name))
        return {ContentName::Nameless, QString(),
                QStringLiteral("son nom de site et son passage donnent « %1 », qui ne peut pas être un "
                               "nom de fichier")
                    .arg(name)};
    return {ContentName::Named, name, QString()};
}

platform::StaleLocksFinished cleanUpDataFolder(const QString& folder)
{
    platform::StaleLocksFinished found = platform::finishStaleNameLocks(folder, recordNameFromContent);
    static_cast<void>(platform::removeLeftoverSaveFiles(folder));
    return found;
}

namespace {

// What the name a hidden file should bear names: "relevé « name »" or "fichier « name »".
QString recordOrFile(const QString& name)
{
    return (name.endsWith(kRecordExtension, Qt::CaseInsensitive) ? QStringLiteral("relevé « %1 »")
                                                                 : QStringLiteral("fichier « %1 »"))
        .arg(name);
}

// What a hidden file holds, by the name it should bear: a version of a record, or of another file.
QString versionOf(const QString& name) { return QStringLiteral("une version du ") + recordOrFile(name); }

// The paragraph of one hidden file kept: what it is, and what to do with it by hand.
QString keptText(const platform::FileKeptAside& k)
{
    using platform::FileKeptAside;
    const QString hidden = QFileInfo(k.hidden).fileName();
    switch (k.why) {
    case FileKeptAside::NameTaken: {
        // The other file is named only when it spells the name otherwise.
        const QString other = QFileInfo(k.other).fileName();
        return QStringLiteral("« %1 » est %2, mais un autre fichier%3 porte déjà ce nom. Comparez-les : "
                              "pour garder le fichier caché, renommez d'abord l'autre, puis donnez ce "
                              "nom au fichier caché ; sinon, supprimez le fichier caché.")
            .arg(hidden, versionOf(k.name),
                 other == k.name ? QString() : QStringLiteral(" (« %1 »)").arg(other));
    }
    case FileKeptAside::FormerNotRemoved: // told in a paragraph of its own
        break;
    case FileKeptAside::NotMoved:
        return QStringLiteral("« %1 » est %2, mais il n'a pas pu reprendre ce nom (%3). Donnez-lui ce "
                              "nom à la main.")
            .arg(hidden, versionOf(k.name), k.reason);
    case FileKeptAside::OtherName:
        return QStringLiteral("« %1 » est %2, mais il a été laissé de côté sous un autre nom, que le "
                              "programme ne peut pas retrouver. Si aucun fichier ne porte ce nom, "
                              "donnez-le-lui ; sinon, comparez les deux fichiers et supprimez celui que "
                              "vous ne gardez pas.")
            .arg(hidden, versionOf(k.name));
    case FileKeptAside::Nameless:
        return QStringLiteral("« %1 » est un relevé dont le nom ne peut pas être retrouvé : %2. Pour le "
                              "voir dans la liste des relevés, renommez-le d'un nom commençant par "
                              "« SHOC- » et finissant par « %3 », puis ouvrez-le pour le compléter.")
            .arg(hidden, k.reason, kRecordExtension);
    case FileKeptAside::NotOurs:
        return QStringLiteral("« %1 » n'est pas un relevé du programme. S'il ne vous sert pas, "
                              "supprimez-le ; sinon, renommez-le d'un nom qui ne commence pas par un "
                              "point.")
            .arg(hidden);
    case FileKeptAside::Unreadable:
        return QStringLiteral("« %1 » ne peut pas être lu (%2) : le programme ne peut pas dire si c'est "
                              "un relevé. Donnez-vous le droit de le lire : au prochain démarrage, le "
                              "programme lui rendra son nom si c'est un relevé.")
            .arg(hidden, k.reason);
    }
    return QString();
}

} // namespace

QString setAsideRecordsText(const QString& folder, const platform::StaleLocksFinished& found)
{
    QStringList parts;
    // Named as it is wherever the user looks for it, even when the settings give it relative.
    const QString inFolder = QStringLiteral("dans le dossier des données « %1 »")
                                 .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    // A paragraph's heading, for one file or for several: one takes the folder as %1, several the
    // count as %1 and the folder as %2, each then the extra text given, where given; in one pass,
    // so that no marker in a folder's name is taken for one. The folder is named once.
    const auto heading = [&](qsizetype count, const QString& one, const QString& several,
                             const QString& extra = QString()) {
        const QString where = parts.isEmpty() ? inFolder : QStringLiteral("dans ce même dossier");
        const QString n = QString::number(count);
        if (extra.isEmpty())
            return count == 1 ? one.arg(where) : several.arg(n, where);
        return count == 1 ? one.arg(where, extra) : several.arg(n, where, extra);
    };
    if (!found.putBack.isEmpty()) {
        QString part =
            heading(found.putBack.size(),
                    QStringLiteral("Un relevé qu'un enregistrement interrompu avait laissé de côté %1 "
                                   "a repris son nom :"),
                    QStringLiteral("%1 relevés qu'un enregistrement interrompu avait laissés de côté "
                                   "%2 ont repris leur nom :"));
        for (const QString& name : found.putBack)
            part += QStringLiteral("\n- ") + name;
        parts << part;
    }
    if (!found.waiting.isEmpty()) {
        QString part = heading(
            found.waiting.size(),
            QStringLiteral("Un relevé qu'un enregistrement interrompu a laissé de côté %1 n'est pas encore "
                           "revenu dans la liste des relevés : son verrou est en train d'être pris, et ne "
                           "dit pas encore par quelle copie du programme ; il peut être celui d'une copie "
                           "au travail jusqu'à ce qu'il ait %2. Le relevé reprendra son nom au premier "
                           "démarrage du programme après ce délai :"),
            QStringLiteral("%1 relevés qu'un enregistrement interrompu a laissés de côté %2 ne sont pas "
                           "encore revenus dans la liste des relevés : leur verrou est en train d'être "
                           "pris, et ne dit pas encore par quelle copie du programme ; il peut être celui "
                           "d'une copie au travail jusqu'à ce qu'il ait %3. Chacun reprendra son nom au "
                           "premier démarrage du programme après ce délai :"),
            platform::durationText(platform::kForeignHolderBound));
        for (const platform::FileWaitingAside& w : found.waiting)
            part += QStringLiteral("\n- « %1 »%2 : dans %3")
                        .arg(QFileInfo(w.hidden).fileName(),
                             w.name.isEmpty() ? QString() : QStringLiteral(", ") + versionOf(w.name),
                             platform::durationText(std::chrono::seconds(w.secondsLeft)));
        parts << part;
    }
    // A former file proved so, which the folder did not let the program remove, is no file that an
    // interrupted save left: it is told apart, with what to do.
    QList<platform::FileKeptAside> former, kept;
    for (const platform::FileKeptAside& k : found.kept)
        (k.why == platform::FileKeptAside::FormerNotRemoved ? former : kept) << k;
    if (!former.isEmpty()) {
        QString part =
            heading(former.size(),
                    QStringLiteral("Un fichier caché %1 est la version précédente d'un fichier, qu'un "
                                   "enregistrement a remplacée ; le dossier n'a pas laissé le "
                                   "programme la supprimer. Vous pouvez la supprimer :"),
                    QStringLiteral("%1 fichiers cachés %2 sont les versions précédentes de fichiers, "
                                   "que des enregistrements ont remplacées ; le dossier n'a pas laissé "
                                   "le programme les supprimer. Vous pouvez les supprimer :"));
        for (const platform::FileKeptAside& k : former)
            part += QStringLiteral("\n- « %1 », la version précédente du %2 (%3)")
                        .arg(QFileInfo(k.hidden).fileName(), recordOrFile(k.name), k.reason);
        parts << part;
    }
    if (!kept.isEmpty()) {
        QString part =
            heading(kept.size(),
                    QStringLiteral("Un fichier qu'un enregistrement interrompu a laissé de côté %1 n'a "
                                   "pas pu reprendre son nom. Il y reste tel quel, sous un nom caché ; "
                                   "le programme ne le supprime pas :"),
                    QStringLiteral("%1 fichiers qu'un enregistrement interrompu a laissés de côté %2 "
                                   "n'ont pas pu reprendre leur nom. Ils y restent tels quels, sous un "
                                   "nom caché ; le programme ne les supprime pas :"));
        for (const platform::FileKeptAside& k : kept)
            part += QStringLiteral("\n\n- ") + keptText(k);
        parts << part;
    }
    if (!found.kept.isEmpty())
        parts << QStringLiteral(
            "Les fichiers cachés s'affichent dans le gestionnaire de fichiers par Ctrl+H.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace record
