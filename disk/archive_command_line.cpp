#include "disk/archive_command_line.h"

#include <wordexp.h>

namespace disk {

CommandTemplate split_template(std::string_view command) {
  const auto mark = command.find('#');
  if (mark == std::string_view::npos) return {std::string(command), {}};
  return {std::string(command.substr(0, mark)), std::string(command.substr(mark + 1))};
}

std::optional<std::vector<std::string>> expand_words(const std::string& text) {
  wordexp_t words{};
  // Without WRDE_SHOWERR the shell's complaints go nowhere: the caller only
  // learns that the words could not be expanded.
  const int rc = ::wordexp(text.c_str(), &words, WRDE_NOCMD);
  if (rc != 0) {
    // On WRDE_NOSPACE part of the result may have been allocated.
    if (rc == WRDE_NOSPACE) ::wordfree(&words);
    return std::nullopt;
  }
  std::vector<std::string> result(words.we_wordv, words.we_wordv + words.we_wordc);
  ::wordfree(&words);
  return result;
}

ArchiveCommandLine build_command_line(const CommandTemplate& command, const std::string& name) {
  ArchiveCommandLine line;
  line.text = command.head + " " + name + " " + command.tail;
  auto head = expand_words(command.head);
  auto tail = expand_words(command.tail);
  if (!head || !tail) return line;
  line.argv = std::move(*head);
  line.argv.push_back(name);
  line.argv.insert(line.argv.end(), tail->begin(), tail->end());
  return line;
}

}  // namespace disk
