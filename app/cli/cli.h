#pragma once
// parvix-cli: split, join and info from a terminal and from scripts. Its
// parts: the command line (arguments.h); the split or join run (go_run.h)
// with its terminal, progress line (terminal.h) and dialogs
// (terminal_dialogs.h); the info command (info_command.h) and the survey of
// a set it reports on (set_survey.h); how the tool ends and what it says of
// its own (exit_status.h).

namespace cli {

// The whole tool; returns the exit status (see exit_status.h).
int run_cli(int argc, const char* const* argv);

}  // namespace cli
