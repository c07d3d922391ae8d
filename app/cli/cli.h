#pragma once
// parvix-cli: split, join and info from a terminal and from scripts.

namespace cli {

// The whole tool; returns the exit status (see exit_status.h).
int run_cli(int argc, const char* const* argv);

}  // namespace cli
