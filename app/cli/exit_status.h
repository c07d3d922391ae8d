#pragma once
// How parvix-cli ends, and what it says of its own beside the Go command's
// boxes: its exit statuses, the usage error, and its one-line notes on
// standard error, each beginning "parvix-cli: ".

#include <stdexcept>
#include <string_view>

namespace cli {

class Terminal;

// The operation ran to its end.
inline constexpr int kExitDone = 0;
// Refused, declined or failed: an error box, a No, a Cancel; for info, an
// incomplete set.
inline constexpr int kExitRefused = 1;
// A usage error, or a question nobody could answer.
inline constexpr int kExitUsage = 2;

// A command line that cannot be carried out as typed (exit status 2). Thrown
// only before an operation starts, never through the engine.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the run cannot take as it is (exit status 1): thrown before the
// operation starts, nothing written.
class NameNotStorable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kToolName = "parvix-cli";

void print_note(Terminal& terminal, std::string_view text);

// Prints TEXT and ends the process with status 2. Only for a question that
// nobody can answer and that the operation cannot get past otherwise, asked
// before the operation has written anything: the open files are closed
// first, so the log keeps every line.
[[noreturn]] void end_before_writing(Terminal& terminal, std::string_view text);

}  // namespace cli
