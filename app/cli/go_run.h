#pragma once
// A split or a join from the command line: the Go command of the window, run
// once with the terminal as its dialogs.

#include "app/cli/cli_request.h"
#include "app/cli/terminal.h"

namespace cli {

// Runs REQUEST's split or join to its end; returns the exit status. Throws
// UsageError before anything runs when the command line cannot be carried
// out.
int run_go(const CliRequest& request, Terminal& terminal);

}  // namespace cli
