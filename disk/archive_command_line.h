#pragma once
// The archive command's template ("zip -r # .") and the command line made
// from it and a typed archive name: the text the log shows, and the argument
// list that is started.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace disk {

// An archive command cut at its first "#".
struct CommandTemplate {
  std::string head;  // before the first "#"; the whole command when it has none
  std::string tail;  // after the first "#", later "#" included; empty when it has none
};

CommandTemplate split_template(std::string_view command);

struct ArchiveCommandLine {
  // The head, one blank, the name, one blank, the tail; nothing trimmed.
  std::string text;
  // The head's words, the name as one literal argument, the tail's words.
  // Empty when the template's words cannot be expanded.
  std::vector<std::string> argv;
};

// The words of TEXT expanded as a shell expands them (quotes, variables,
// "~", globs matched in the current folder), but command substitution and
// the operators ; | & < > are refused: nullopt then, and for bad quoting,
// with the reason, for the user, in REFUSAL when it is given.
std::optional<std::vector<std::string>> expand_words(const std::string& text,
                                                     std::string* refusal = nullptr);

// Why the words of COMMAND cannot be expanded, for the user; empty when
// they can.
std::string template_refusal(const CommandTemplate& command);

// NAME is never expanded: it reaches the archiver exactly as typed.
ArchiveCommandLine build_command_line(const CommandTemplate& command, const std::string& name);

}  // namespace disk
