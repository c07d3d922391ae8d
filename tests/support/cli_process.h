#pragma once
// Runs the built parvix-cli as a user would: a process with its arguments,
// its working folder and its standard input, and what it printed and its
// exit status; or as a process a test can stop in its tracks. The
// environment (PARVIX_HOME) is this process's.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The built tool; empty when it is not built.
std::filesystem::path cli_binary();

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

// Starts the tool with ARGS in this process's working folder; standard
// input is /dev/null, standard output and error are appended to OUTPUT.
// Returns its pid, or -1.
pid_t start_cli(const std::vector<std::string>& args, const std::filesystem::path& output);

// Runs the tool as start_cli does, to its end; its exit status, or -1.
int run_cli_to_file(const std::vector<std::string>& args, const std::filesystem::path& output);

// Starts the tool as start_cli does, traced, and lets it run one system call
// at a time: REACHED is looked at between any two calls, however loaded the
// machine. Once it is true the tool is killed with SIGKILL. Returns true when
// it was killed that way, false when it ended first or could not be traced.
bool kill_cli_when(const std::vector<std::string>& args, const std::filesystem::path& output,
                   const std::function<bool()>& reached);

// One signal sent to a traced tool: SIGNAL once REACHED is true.
struct SignalStep {
  std::function<bool()> reached;
  int signal = 0;
};

// Starts the tool as start_cli does, traced, and lets it run one system call
// at a time; each step's signal is sent as soon as its REACHED is true (looked
// at between any two calls, the steps in order). After the last one the tool
// runs on untraced to its end. Returns its exit status; -1 when it could not
// be traced, ended before the last signal, or was ended by a signal.
int signal_cli_when(const std::vector<std::string>& args, const std::filesystem::path& output,
                    const std::vector<SignalStep>& steps);

}  // namespace testing_support
