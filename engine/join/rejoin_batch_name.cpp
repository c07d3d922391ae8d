#include "engine/join/rejoin_batch_name.h"

#include "engine/set/set_files.h"
#include "formats/codepage.h"
#include "formats/set_format.h"
#include "platform/errors.h"
#include "platform/file_peek.h"

#include <span>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kCopyCommand = "copy /b ";

// Takes the next word of LINE from AT: a quoted one up to its closing
// quote, else up to the next blank. nullopt when none is left.
std::optional<std::string> next_word(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size()) return std::nullopt;
  if (line[at] == '"') {
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string word(line.substr(at + 1, end - at - 1));
    at = end + 1;
    return word;
  }
  const std::size_t end = std::min(line.find(' ', at), line.size());
  std::string word(line.substr(at, end - at));
  at = end;
  return word;
}

std::string without_doubled_percent(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

// The lines of BASE.bat in FOLDER that begin "copy /b ", each as its words
// ("%%" read as "%", converted from the ANSI code page); nullopt when the
// file is not there or cannot be read.
std::optional<std::vector<std::vector<std::string>>> copy_lines(std::string_view folder,
                                                                std::string_view base) {
  // Read through the platform: a link at the name is not followed.
  std::string text(formats::kRejoinBatchReadLimit, '\0');
  try {
    text.resize(platform::read_file_part(batch_file_path(folder, base), 0,
                                         std::as_writable_bytes(std::span(text))));
  } catch (const platform::Error&) {
    return std::nullopt;
  }

  std::vector<std::vector<std::string>> lines;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    std::string_view line(text.data() + line_start, line_end - line_start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line_start = line_end + 1;
    if (!line.starts_with(kCopyCommand)) continue;
    std::vector<std::string> words;
    std::size_t at = kCopyCommand.size();
    while (const auto word = next_word(line, at))
      words.push_back(formats::from_ansi(without_doubled_percent(*word)));
    lines.push_back(std::move(words));
  }
  return lines;
}

}  // namespace

std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base) {
  const auto lines = copy_lines(folder, base);
  if (!lines) return std::nullopt;
  // "copy /b <split files> <target>"
  for (const auto& words : *lines)
    if (words.size() >= 2 && !words[1].empty()) return words[1];
  return std::nullopt;
}

std::optional<int> rejoin_batch_reach(std::string_view folder, std::string_view base) {
  const auto lines = copy_lines(folder, base);
  if (!lines) return std::nullopt;
  // The hundreds named by a pattern BASE.D?? in any copy line.
  bool named[10] = {};
  const std::string stem = std::string(base) + ".";
  for (const auto& words : *lines)
    for (const auto& word : words)
      if (word.size() == stem.size() + 3 && word.starts_with(stem) && word.ends_with("??") &&
          word[stem.size()] >= '0' && word[stem.size()] <= '9')
        named[word[stem.size()] - '0'] = true;
  int reach = 0;
  for (int hundred = 0; hundred < 10 && named[hundred]; ++hundred) reach = hundred * 100 + 99;
  return reach;
}

std::string raw_set_count_text(std::string_view base, int last, int reach) {
  std::string text = last == 1 ? "1 split file was found, " + formats::split_file_name(base, 1)
                               : std::to_string(last) + " split files were found, numbered from " +
                                     formats::split_file_name(base, 1) + " to " +
                                     formats::split_file_name(base, last) + " without a gap";
  if (reach >= last) return text;
  text += "; the batch file " + std::string(base) + ".bat";
  if (reach == 0) return text + " copies none of them: running it rebuilds nothing of the set";
  return text + " copies only " + formats::split_file_name(base, 1) + " to " +
         formats::split_file_name(base, reach) + ": running it rebuilds a short file";
}

}  // namespace engine
