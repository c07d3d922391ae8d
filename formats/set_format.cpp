#include "formats/set_format.h"

#include "formats/codepage.h"
#include "formats/number_text.h"

#include <algorithm>
#include <cstddef>

namespace formats {

namespace {

// True for a byte that continues a UTF-8 sequence (never starts a character).
bool continues_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// NAME without its last character.
std::string_view drop_last_character(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && continues_character(name[end - 1])) --end;
  return name.substr(0, end > 0 ? end - 1 : 0);
}

// The extension of NAME, its "." included; empty when the name has none or
// when its only "." starts it (".profile" is all stem).
std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string record_of(std::string_view ansi_name, std::int64_t size) {
  std::string record(ansi_name);
  record += "  ";
  record += leading_space(size);
  record += '/';
  return record;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The size value of a size text made of digits only; nullopt when it is
// empty, holds anything else or is too long for a 64-bit count.
std::optional<std::int64_t> digits_value(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Decodes the code point starting at NAME[I] (lenient: a stray byte is taken
// as itself) and moves I past it.
char32_t next_code_point(std::string_view name, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(name[i++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3   ? lead & 0x07
                : extra == 2 ? lead & 0x0F
                : extra == 1 ? lead & 0x1F
                             : lead;
  for (; extra > 0 && i < name.size() && continues_character(name[i]); --extra, ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(name[i]) & 0x3F);
  return cp;
}

// Escapes a name for the command interpreter: "%" is doubled everywhere;
// outside quotes, "^" goes before & | < > ^.
std::string batch_escaped(std::string_view name, bool unquoted) {
  std::string out;
  for (char c : name) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (unquoted && (c == '&' || c == '|' || c == '<' || c == '>' || c == '^')) out += '^';
    out += c;
  }
  return out;
}

}  // namespace

std::string base_name(std::string_view name) {
  std::size_t i = 0;
  // Leading dots belong to the name (".hidden" is its whole base).
  bool named = false;
  for (int characters = 0; i < name.size() && characters < kHeaderScanLimit; ++characters) {
    if (name[i] == '.' && named) return std::string(name.substr(0, i));
    if (name[i] != '.') named = true;
    ++i;
    while (i < name.size() && continues_character(name[i])) ++i;
  }
  return std::string(name);
}

std::string split_file_name(std::string_view base, int piece_number) {
  return std::string(base) + "." + three_digits(piece_number);
}

std::optional<int> split_file_number(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + 1 || !name.starts_with(base) || name[base.size()] != '.')
    return std::nullopt;
  const std::string_view digits = name.substr(base.size() + 1);
  // Nine digits are far beyond any set; the limit keeps the number in an int.
  if (digits.size() < 3 || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int number = 0;
  for (const char digit : digits) number = number * 10 + (digit - '0');
  if (number < 1 || three_digits(number) != digits) return std::nullopt;
  return number;
}

std::string join_base_name(std::string_view selected_name) {
  std::string base = base_name(selected_name);
  bool dot_follows = base.size() < selected_name.size() && selected_name[base.size()] == '.';
  // ".001": a set of a name led by its only dot, as older splits named it.
  if (!dot_follows && selected_name.starts_with('.')) {
    base.clear();
    dot_follows = true;
  }
  if (!dot_follows) base += '.';
  return base;
}

std::optional<std::string> safe_rebuilt_name(std::string_view name) {
  const auto separator = name.find_last_of("\\/:");
  const std::string_view last =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos)
    return std::nullopt;
  return std::string(last);
}

std::string header_stored_name(std::string_view bare_name, std::int64_t size) {
  const auto fits = [&](std::string_view name) {
    return static_cast<std::int64_t>(record_of(to_ansi(name), size).size()) <= kHeaderScanLimit;
  };
  if (fits(bare_name)) return std::string(bare_name);

  // Too long for a reader: drop characters from the end of the stem, then,
  // when the extension alone is too long, from the end of the whole name.
  const std::string_view extension = extension_of(bare_name);
  std::string_view stem = bare_name.substr(0, bare_name.size() - extension.size());
  while (!stem.empty()) {
    stem = drop_last_character(stem);
    const std::string name = std::string(stem) + std::string(extension);
    if (fits(name)) return name;
  }
  std::string_view rest = extension;
  while (!rest.empty()) {
    rest = drop_last_character(rest);
    if (fits(rest)) return std::string(rest);
  }
  return std::string(rest);
}

std::string header_record(std::string_view bare_name, std::int64_t size) {
  return record_of(to_ansi(header_stored_name(bare_name, size)), size);
}

std::optional<HeaderRecord> parse_header(std::string_view first_bytes, std::int64_t file_length) {
  // Up to the "/", at most 255 bytes, never past the end of the file.
  const std::size_t scanned = static_cast<std::size_t>(std::min<std::int64_t>(
      {kHeaderScanLimit, file_length, static_cast<std::int64_t>(first_bytes.size())}));
  const std::size_t end_mark = first_bytes.substr(0, scanned).find('/');
  if (end_mark == std::string_view::npos) return std::nullopt;
  const std::string text(first_bytes.substr(0, end_mark));
  const auto bytes_read = static_cast<std::int64_t>(end_mark + 1);

  // The writer's form: name, two spaces, a space, digits.
  const std::size_t last_space = text.rfind(' ');
  if (last_space == std::string::npos || last_space < 2) return std::nullopt;
  if (text[last_space - 1] != ' ' || text[last_space - 2] != ' ') return std::nullopt;
  const auto size = digits_value(std::string_view(text).substr(last_space + 1));
  if (!size || *size == 0) return std::nullopt;
  if (*size < file_length - bytes_read) return std::nullopt;

  HeaderRecord record;
  record.stored_name = from_ansi(std::string_view(text).substr(0, last_space - 2));
  record.size_text = text.substr(last_space);
  record.size = *size;
  record.length = bytes_read;
  record.bytes = text + '/';
  return record;
}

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

// The lines every rejoin batch file begins with, as written to disk.
constexpr std::string_view kBatchStart =
    "@echo off\r\necho.\r\necho Created by Parvix for Win95.  Reading split files:\r\n";

}  // namespace

bool is_rejoin_batch_start(std::string_view first_bytes) {
  return first_bytes.starts_with(kBatchStart);
}

std::size_t rejoin_batch_start_length() {
  return kBatchStart.size();
}

bool fits_batch_file(std::string_view bare_name) {
  std::size_t i = 0;
  while (i < bare_name.size()) {
    const char32_t cp = next_code_point(bare_name, i);
    if (cp == '"' || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  }
  return true;
}

std::vector<std::string> rejoin_batch_lines(std::string_view base, std::string_view bare_name,
                                            int piece_count) {
  const std::string quoted_base = batch_escaped(base, false);
  const std::string quoted_name = "\"" + batch_escaped(bare_name, false) + "\"";
  std::vector<std::string> lines = {
      "@echo off",
      "echo.",
      "echo Created by Parvix for Win95.  Reading split files:",
      "echo.",
      "copy /b \"" + quoted_base + ".0??\" " + quoted_name,
  };
  // The pattern ".0??" reaches 099; each further hundred is appended in order.
  for (int hundred = 1; hundred <= piece_count / 100; ++hundred) {
    lines.push_back("copy /b " + quoted_name + " + \"" + quoted_base + "." +
                    std::to_string(hundred) + "??\" " + quoted_name);
  }
  lines.push_back("echo.");
  lines.push_back("echo Done writing: " + batch_escaped(bare_name, true));
  return lines;
}

std::vector<std::vector<std::string>> rejoin_batch_copy_lines(std::string_view text) {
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
      words.push_back(from_ansi(without_doubled_percent(*word)));
    lines.push_back(std::move(words));
  }
  return lines;
}

std::optional<std::string> rejoin_batch_target(std::string_view text) {
  // "copy /b <split files> <target>"
  for (const auto& words : rejoin_batch_copy_lines(text))
    if (words.size() >= 2 && !words[1].empty()) return words[1];
  return std::nullopt;
}

}  // namespace formats
