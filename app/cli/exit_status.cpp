/*
 * Writes the tool's own messages to the terminal and, when a run must stop early, ends the
 * process.
 */
#include "app/cli/exit_status.h"

#include "app/cli/terminal.h"
#include "platform/channels.h"

#include <cstdlib>
#include <string>

namespace cli {

void print_note(Terminal& terminal, std::string_view text) {
  terminal.write_line(text);
}

void end_before_writing(Terminal& terminal, std::string_view text) {
  print_note(terminal, text);
  // std::exit does not destroy the callers' local objects, so the channels are closed explicitly
  // first.
  platform::channels().close_all();
  std::exit(kExitUsage);
}

}  // namespace cli
