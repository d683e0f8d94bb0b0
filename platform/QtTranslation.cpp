#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

QString qtTranslationFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_fr.qm"));
}

Result installQtTranslation(QCoreApplication& application)
{
    const QString file = qtTranslationFile();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return Result::failure(
            QStringLiteral("Les textes propres à Qt (menus des champs de saisie, boutons de ses fenêtres) "
                           "restent en anglais : leur traduction française « %1 » est absente ou illisible.")
                .arg(QDir::toNativeSeparators(file)));
    translator.release()->setParent(&application);
    return Result::success();
}

} // namespace platform
