#pragma once
// The tool's own messages, beside the boxes of the Go command: one line on
// standard error, beginning "parvix-cli: ".

#include "app/cli/terminal.h"

#include <string_view>

namespace cli {

inline constexpr std::string_view kToolName = "parvix-cli";

void print_note(Terminal& terminal, std::string_view text);

// Prints TEXT and ends the process with status 2. Only for a question that
// nobody can answer and that the operation cannot get past otherwise, asked
// before the operation has written anything: the open files are closed
// first, so the log keeps every line.
[[noreturn]] void end_before_writing(Terminal& terminal, std::string_view text);

}  // namespace cli
