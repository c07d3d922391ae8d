#include "engine/rejoin_batch_name.h"

#include "engine/set_format.h"
#include "formats/codepage.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <fstream>

namespace engine {

namespace {

// A rejoin batch file is a few lines; anything far larger is not one.
constexpr std::size_t kMostBytesRead = 64 * 1024;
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

}  // namespace

std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base) {
  std::ifstream in;
  try {
    in.open(platform::host_path(batch_file_path(folder, base)), std::ios::binary);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  std::string text(kMostBytesRead, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));

  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    std::string_view line(text.data() + line_start, line_end - line_start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line_start = line_end + 1;
    if (!line.starts_with(kCopyCommand)) continue;
    std::size_t at = kCopyCommand.size();
    // "copy /b <split files> <target>"
    if (!next_word(line, at)) continue;
    const auto target = next_word(line, at);
    if (!target || target->empty()) continue;
    return formats::from_ansi(without_doubled_percent(*target));
  }
  return std::nullopt;
}

}  // namespace engine
