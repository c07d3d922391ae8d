#pragma once
// Runs the built parvix-cli as a user would: a process with its arguments,
// its working folder and its standard input, and what it printed and its
// exit status. The environment (PARVIX_HOME) is this process's.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct CliRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Standard input is a pipe that holds INPUT and then ends: not a terminal,
// and neither are standard output and standard error.
CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& working_folder,
               const std::string& input = "");

struct TerminalRun {
  int status = -1;
  std::string screen;  // everything written to the terminal, echo included
};

// Standard input, output and error are one pseudo-terminal; TYPED is typed
// into it before the tool starts reading ("y\n" answers one question).
TerminalRun run_cli_on_terminal(const std::vector<std::string>& args,
                                const std::filesystem::path& working_folder,
                                const std::string& typed);

// The lines of TEXT, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace testing_support
