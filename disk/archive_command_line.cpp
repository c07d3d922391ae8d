#include "disk/archive_command_line.h"

#include <wordexp.h>

#include <algorithm>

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

// One word of a template as typed, split where a shell splits: at blanks
// outside quotes, a backslash keeping the next character, "${...}" whole.
struct TypedWord {
  std::string text;
  std::string without_globs;  // TEXT with every unquoted * ? [ quoted
  bool globs = false;         // TEXT holds an unquoted * ? or [
};

std::vector<TypedWord> typed_words(std::string_view text) {
  std::vector<TypedWord> words;
  TypedWord word;
  bool in_word = false;
  char quote = '\0';
  int braces = 0;
  const auto add = [&](char c) {
    word.text += c;
    word.without_globs += c;
    in_word = true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      add(c);
      if (c == '\'') quote = '\0';
    } else if (c == '\\' && quote != '\'') {
      add(c);
      if (i + 1 < text.size()) add(text[++i]);
    } else if (quote == '"') {
      add(c);
      if (c == '"') quote = '\0';
    } else if (c == '\'' || c == '"') {
      add(c);
      quote = c;
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      add(c);
      add(text[++i]);
      ++braces;
    } else if (c == '}' && braces > 0) {
      add(c);
      --braces;
    } else if ((c == ' ' || c == '\t') && braces == 0) {
      if (in_word) words.push_back(std::move(word));
      word = {};
      in_word = false;
    } else if ((c == '*' || c == '?' || c == '[') && braces == 0) {
      word.text += c;
      word.without_globs += '\\';
      word.without_globs += c;
      word.globs = true;
      in_word = true;
    } else {
      add(c);
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// The words of TEXT; a word a glob matched that begins with "-" becomes
// "./-...", so a file name never reaches the archiver as an option.
std::optional<std::vector<std::string>> expand_template_words(std::string_view text) {
  std::vector<std::string> result;
  for (const TypedWord& word : typed_words(text)) {
    auto expanded = expand_words(word.text);
    if (!expanded) return std::nullopt;
    if (word.globs) {
      // What the word gives when nothing is matched: its fields as typed.
      const auto as_typed = expand_words(word.without_globs);
      if (!as_typed) return std::nullopt;
      for (std::string& field : *expanded) {
        const bool matched =
            std::find(as_typed->begin(), as_typed->end(), field) == as_typed->end();
        if (matched && field.starts_with('-')) field = "./" + field;
      }
    }
    result.insert(result.end(), expanded->begin(), expanded->end());
  }
  return result;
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
  auto head = expand_template_words(command.head);
  auto tail = expand_template_words(command.tail);
  if (!head || !tail) return line;
  line.argv = std::move(*head);
  line.argv.push_back(name);
  line.argv.insert(line.argv.end(), tail->begin(), tail->end());
  return line;
}

}  // namespace disk
