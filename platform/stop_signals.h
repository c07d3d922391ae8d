#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the way the window's Stop does. The
// handler only notes the signal; the run sees it at its next yield, through
// the dialogs' stop_requested(), and cleans up there. A second signal while
// it does changes nothing.

#include <string>

namespace platform {

// Installs the handler for SIGINT, SIGTERM and SIGHUP. Calls that block
// (a question waiting for its answer) are interrupted by the signal.
void install_stop_signals();

// The first stop signal received since the install, or 0.
int stop_signal();

// "SIGINT", "SIGTERM", "SIGHUP"; the number for any other.
std::string signal_name(int signal_number);

// Forgets a received signal (tests).
void reset_stop_signal();

}  // namespace platform
