#pragma once
// What the start does in the data folder with what copies stopped midway left there: their
// temporary files go, the locks of their names are finished, and a record that a save stopped on a
// folder whose rename cannot replace a file left beside its name goes back under it. Its lock names
// it; when the lock no longer does (emptied by a power cut, cut short, unreadable, removed by hand),
// the record's own content does: its site name and passage give its file's name, as its save gives
// it. A file that cannot go back (its name held by another file, or no record's) stays where it is,
// hidden, and the start tells the user what to do with it by hand.

#include "platform/NameLock.h"
#include "platform/Result.h"

#include <QString>

namespace record {

// The name of the record file at path by its content: its site name, "~Passage N", its passage and
// ".FLX2009"; or why it gives none: it cannot be read (what the system said), it is no record of
// the program's, or it is a record that names no site or passage.
platform::ContentName recordNameFromContent(const QString& path);

// The start's clean-up of the data folder: the temporary files of saves killed midway, and the
// locks of names that stopped copies left, finished (the records set beside their names put back).
platform::StaleLocksFinished cleanUpDataFolder(const QString& folder);

// What the user is told at the start of what the clean-up found in the data folder: the records
// that took their names back, and the hidden files kept, each said once for what it is (a record
// and the name it should bear, or a file that is no record of the program's) with what to do by
// hand. Empty when there is nothing to tell.
QString setAsideRecordsText(const QString& folder, const platform::StaleLocksFinished& found);

} // namespace record
