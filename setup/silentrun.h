#pragma once
// "/silent": the installation with no window and no person. Every question
// takes its safe answer (the scripted messenger's), the backdrop and the
// done page are never shown, and the outcome is the exit status.
#include <ostream>
#include <string>

namespace setup {

class TSetupSession;

enum class TSilentExit : int {
    Done = 0,       // the installation completed
    Aborted = 1,    // an error's safe answer, a prerequisite still missing, a failed run
    NotAllowed = 2, // no rights, or the support library refused
    BadPackage = 3, // usage, or a package that cannot be read
};

// How long a silent run waits for another run that holds its application
// folder before it ends with Aborted (the wizard waits until the person
// aborts).
inline constexpr int kSilentFolderWaitSeconds = 600;

// Runs an opened session silently. Prerequisites whose installer can run
// are installed and waited for (`installerTimeoutMs` each); one that is
// still missing afterwards ends the run. Unless the session was given a
// wait of its own, another run in the application folder is waited for
// up to kSilentFolderWaitSeconds, and stderr says that it waits.
TSilentExit RunSilent(TSetupSession& session, int installerTimeoutMs = 3600 * 1000);

// "setup PACKAGE /silent" from the opening of the package to the
// close-down, as the program runs it: no error leaves it as an exception.
// A package that cannot be opened is BadPackage, one of the run's own files
// or folders that cannot be used (a link, a FIFO) Aborted, and so is an
// error that ends the run once the package is open, and a close-down that
// failed after the run (the message then says whether the
// installation itself was complete). These messages go to `errors` as
// "caption: text" lines; everything else through the session's messenger.
TSilentExit RunSilentPackage(TSetupSession& session, const std::string& packagePath,
                             std::ostream& errors);

} // namespace setup
