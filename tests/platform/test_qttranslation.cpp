// Qt's own texts in French, the translation installed as the program installs it at start (the
// test programs' main() does it with the same function).

#include "platform/QtTranslation.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

TEST(QtTranslation, TheMenuOfATextFieldIsFrench)
{
    if (!QFile::exists(platform::qtTranslationFile()))
        GTEST_SKIP() << "the French translation of Qt is not installed on this machine ("
                     << platform::qtTranslationFile().toStdString()
                     << ", package qt6-translations-l10n): Qt's own texts stay in English";
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts; // without the "&" of their shortcut letter nor the keys after a tab
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(u'\t', 0, 0).remove(u'&');
    for (const char* wanted : {"Annuler", "Couper", "Copier", "Coller"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(wanted))) << texts.join(", ").toStdString();
}
