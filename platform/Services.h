#pragma once
// The one place where the program finds its platform services. app/ installs the real ones at
// start; test fixtures install recording and scripted ones (tests/support). A service that
// nobody installed is a wiring fault: it fails the check (platform/Check.h), then a harmless
// stand-in serves (in-memory settings, boxes answered with their default button, nothing
// opened, no mail transport, no pointer shown, no database read), so a missing wiring never
// crashes the program.

class QString;

namespace platform {

class Registry;
class Dialogs;
class Shell;
class Clock;
class Mail;
class MousePointer;
class RowSource;
struct ContentName;

// What the content of a file of the data folder says of the name it should bear (platform/NameLock.h).
using ContentNamer = ContentName (*)(const QString& path);

struct Services
{
    Registry* registry = nullptr;
    Dialogs* dialogs = nullptr;
    Shell* shell = nullptr;
    Clock* clock = nullptr;
    Mail* mail = nullptr;
    MousePointer* pointer = nullptr;
    RowSource* rowSource = nullptr; // the sibling product's database
    // The name a file set beside its name should bear by its content (a record's, by its site name
    // and passage), for a save that finds one whose lock no longer says it. Without it, such a
    // file is kept where it is, as one whose content gives no name.
    ContentNamer nameFromContent = nullptr;
};

// The installed services (pointers may be null).
Services& services();
// Replaces the installed services, returns the previous ones.
Services installServices(const Services& s);

Registry& registry();
Dialogs& dialogs();
Shell& shell();
const Clock& clock();
Mail& mail();
MousePointer& mousePointer();
RowSource& rowSource();

} // namespace platform
