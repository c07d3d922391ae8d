#pragma once
// A split or a join from the command line: the Go command of the window, run
// once with the terminal as its dialogs. The command line's options become
// what a user would select, tick and type in the window before pressing
// "&Go!"; --log starts the window program's diagnostic log.

#include "app/cli/arguments.h"
#include "app/cli/terminal.h"

namespace cli {

// Runs REQUEST's split or join to its end; returns the exit status. Throws
// UsageError before anything runs when the command line cannot be carried
// out: a path on no mapped drive or a size in none of the accepted forms.
int run_go(const CliRequest& request, Terminal& terminal);

}  // namespace cli
