#include "disk/archive_command_line.h"

#include <wordexp.h>

namespace disk {

namespace {

// The first of WANTED in TEXT as the shell would see it: not escaped, not in
// single quotes, and in double quotes only a command substitution ("$(" or
// "`"). Empty when there is none.
std::string first_refused(const std::string& text, std::string_view wanted) {
  bool in_single = false;
  bool in_double = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_single) {
      in_single = c != '\'';
      continue;
    }
    if (c == '\\') {
      ++i;  // the next character stands for itself
      continue;
    }
    if (c == '"') {
      in_double = !in_double;
      continue;
    }
    if (c == '\'' && !in_double) {
      in_single = true;
      continue;
    }
    const bool substitution = c == '`' || text.compare(i, 2, "$(") == 0;
    if ((in_double || c == '$') && !substitution) continue;
    if (wanted.find(c) != std::string_view::npos) return c == '$' ? "$(" : std::string(1, c);
  }
  return {};
}

std::string shown(const std::string& found) {
  return found == "\n" ? "a line break" : "\"" + found + "\"";
}

// The user's reason for a refusal RC of wordexp on TEXT.
std::string refusal_text(int rc, const std::string& text) {
  switch (rc) {
    case WRDE_BADCHAR: {
      const std::string found = first_refused(text, "\n|&;<>(){}");
      return "The Archive command holds " + (found.empty() ? "a shell operator" : shown(found)) +
             ", which is refused: it is run without a shell, so ; | & < > ( ) { } and line "
             "breaks may not stand outside quotes.";
    }
    case WRDE_CMDSUB: {
      const std::string found = first_refused(text, "$`");
      return "The Archive command holds " +
             (found.empty() ? std::string("a command substitution") : shown(found)) +
             ", which is refused: no command is run from inside it ($( ) or back quotes).";
    }
    case WRDE_SYNTAX:
      return "The Archive command cannot be read: a quote or a brace is not closed.";
    default:
      return "The Archive command cannot be read.";
  }
}

}  // namespace

CommandTemplate split_template(std::string_view command) {
  const auto mark = command.find('#');
  if (mark == std::string_view::npos) return {std::string(command), {}};
  return {std::string(command.substr(0, mark)), std::string(command.substr(mark + 1))};
}

std::optional<std::vector<std::string>> expand_words(const std::string& text,
                                                     std::string* refusal) {
  wordexp_t words{};
  // Without WRDE_SHOWERR the shell's complaints go nowhere: the caller only
  // learns that the words could not be expanded.
  const int rc = ::wordexp(text.c_str(), &words, WRDE_NOCMD);
  if (rc != 0) {
    // On WRDE_NOSPACE part of the result may have been allocated.
    if (rc == WRDE_NOSPACE) ::wordfree(&words);
    if (refusal) *refusal = refusal_text(rc, text);
    return std::nullopt;
  }
  std::vector<std::string> result(words.we_wordv, words.we_wordv + words.we_wordc);
  ::wordfree(&words);
  return result;
}

std::string template_refusal(const CommandTemplate& command) {
  std::string refusal;
  if (!expand_words(command.head, &refusal)) return refusal;
  if (!expand_words(command.tail, &refusal)) return refusal;
  return {};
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
