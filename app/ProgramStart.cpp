#include "app/ProgramStart.h"

#include "common/Globals.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "mainwindow/MenuStartupWindow.h"
#include "mainwindow/frm_Menu.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/TemporaryFolder.h"
#include "record/RecordStore.h"
#include "record/SetAsideRecords.h"

namespace app {

std::unique_ptr<frm_Menu> startProgram(const QString& executableFolder)
{
    // What a copy killed midway (an export put together in a temporary folder) left behind.
    static_cast<void>(platform::removeLeftoverTemporaryFolders());
    common::setProgramFolder(common::defaultProgramFolder());
    common::reportSettingsStoreAtStart();
    common::takeOverEarlierTablesAtStart(executableFolder);

    auto menu = std::make_unique<frm_Menu>();
    mainwindow::MenuStartupWindow fenetre(*menu);
    if (mainwindow::runStartupSequence(fenetre).outcome == common::StartOutcome::Quit)
        return nullptr;
    // What a copy killed while it saved a file left in the data folder, now that it is known: the
    // locks of its names, finished, records set beside their names put back, and its temporary
    // files. What went back, and what must be done by hand, is told.
    if (const QString dataFolder = record::RecordStore::fromSettings().folder(); !dataFolder.isEmpty()) {
        const platform::StaleLocksFinished found = record::cleanUpDataFolder(dataFolder);
        if (const QString text = record::setAsideRecordsText(dataFolder, found); !text.isEmpty())
            platform::dialogs().ask(text,
                                    platform::mb::OKOnly | (found.kept.isEmpty() && found.waiting.isEmpty()
                                                                ? platform::mb::Information
                                                                : platform::mb::Exclamation),
                                    common::kProgramName);
    }
    return menu;
}

} // namespace app
