#include "record/SetAsideRecords.h"

#include "grid/Grid.h"
#include "grid/GridFile.h"
#include "platform/SaveFile.h"
#include "record/RecordFileLayout.h"
#include "record/RecordLayout.h"
#include "record/RecordStore.h"

#include <QDir>
#include <QFileInfo>

namespace record {

platform::ResultOf<QString> recordNameFromContent(const QString& path)
{
    using Name = platform::ResultOf<QString>;
    grid::Grid g;
    if (platform::Result r =
            grid::GridFile::load(g, path, grid::GridFile::Complete, RecordStore::fileBounds());
        !r)
        return Name::failure(std::move(r));
    if (g.cell(file::ShocRow, file::LabelColumn) != RecordLayout::kTitleShoc)
        return Name::failure(QStringLiteral("Ce n'est pas un relevé du programme."));
    const QString site = g.cell(file::IdentificationRow, file::IdentificationColumn::Site);
    const int index = RecordLayout::passageIndexOf(g);
    if (site.trimmed().isEmpty() || index < 0)
        return Name::failure(QStringLiteral("C'est un relevé sans nom de site ou sans numéro de passage."));
    const QString name = RecordStore::fileName(site, index + 1);
    if (platform::Result r = RecordStore(QFileInfo(path).absolutePath()).checkFileName(name); !r)
        return Name::failure(std::move(r));
    return Name::success(name);
}

platform::StaleLocksFinished cleanUpDataFolder(const QString& folder)
{
    platform::StaleLocksFinished found = platform::finishStaleNameLocks(folder, recordNameFromContent);
    static_cast<void>(platform::removeLeftoverSaveFiles(folder));
    return found;
}

QString setAsideRecordsText(const QString& folder, const platform::StaleLocksFinished& found)
{
    QStringList parts;
    const qsizetype back = found.putBack.size();
    if (back > 0) {
        QString part = back == 1
                           ? QStringLiteral("Un relevé qu'un enregistrement interrompu avait laissé de côté "
                                            "dans le dossier des données a repris son nom :")
                           : QStringLiteral("%1 relevés qu'un enregistrement interrompu avait laissés de "
                                            "côté dans le dossier des données ont repris leur nom :")
                                 .arg(back);
        for (const QString& name : found.putBack)
            part += QStringLiteral("\n- ") + name;
        parts << part;
    }
    const qsizetype kept = found.kept.size();
    if (kept > 0) {
        QString part =
            (kept == 1 ? QStringLiteral("Un fichier qu'un enregistrement interrompu a laissé de côté dans "
                                        "le dossier des données « %1 » n'a pas pu reprendre son nom. Il "
                                        "y reste tel quel, sous un nom caché ; le programme ne le "
                                        "supprime pas :")
                       : QString::number(kept) +
                             QStringLiteral(" fichiers qu'un enregistrement interrompu a laissés de côté "
                                            "dans le dossier des données « %1 » n'ont pas pu reprendre "
                                            "leur nom. Ils y restent tels quels, sous un nom caché ; le "
                                            "programme ne les supprime pas :"))
                .arg(QDir::toNativeSeparators(folder));
        for (const platform::FileKeptAside& k : found.kept) {
            const QString hidden = QFileInfo(k.hidden).fileName();
            part += QStringLiteral("\n\n- ");
            switch (k.why) {
            case platform::FileKeptAside::NameTaken: {
                // The other file is named only when it spells the name otherwise.
                const QString other = QFileInfo(k.other).fileName();
                part += QStringLiteral(
                            "« %1 » contient le relevé « %2 », mais un autre fichier%3 porte déjà ce "
                            "nom. Comparez-les : pour garder le fichier caché, renommez d'abord "
                            "l'autre, puis donnez ce nom au fichier caché ; sinon, supprimez le fichier "
                            "caché.")
                            .arg(hidden, k.name,
                                 other == k.name ? QString() : QStringLiteral(" (« %1 »)").arg(other));
                break;
            }
            case platform::FileKeptAside::NotMoved:
                part +=
                    QStringLiteral("« %1 » contient le relevé « %2 », mais il n'a pas pu reprendre ce nom "
                                   "(%3). Renommez-le à la main en « %2 ».")
                        .arg(hidden, k.name, k.reason);
                break;
            case platform::FileKeptAside::NameUnknown:
                part += QStringLiteral(
                            "« %1 » : le nom qu'il doit porter ne peut pas être retrouvé. %2 Ouvrez-le "
                            "pour voir ce qu'il contient : un relevé se renomme du nom de son site "
                            "suivi de « ~Passage N », de son numéro de passage et de « %3 » ; un "
                            "autre fichier se supprime.")
                            .arg(hidden, k.reason, kRecordExtension);
                break;
            }
        }
        part += QStringLiteral(
            "\n\nLes fichiers cachés s'affichent dans le gestionnaire de fichiers par Ctrl+H.");
        parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace record
