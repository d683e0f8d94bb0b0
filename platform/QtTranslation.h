#pragma once
// Qt's own texts (the menu of a text field, the buttons and labels of Qt's dialogs) in French, as
// the rest of the interface: the system's translation of Qt, installed on the application at
// start by main() and by the test programs alike. Without it those texts stay in English, and
// the program goes on.

#include "platform/Result.h"

#include <QString>

class QCoreApplication;

namespace platform {

// The French translation of Qt's own texts: "qtbase_fr.qm" in Qt's translations folder.
QString qtTranslationFile();

// Loads that translation and installs it on the application, which keeps it. The reason names
// the file when it is missing or cannot be read.
Result installQtTranslation(QCoreApplication& application);

} // namespace platform
