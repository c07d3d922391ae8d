/*
 * Turns checksum lists into text and back, one line for each file: 64 hex digits, two separator
 * characters and the name. On reading, each line goes through parse_line; readable ones are stored
 * in a ChecksumList and the others are dropped without notice. check_digest then looks a name up
 * in that list and compares digests. A backslash or line feed in a name is escaped on writing, so
 * a name cannot break its line in two.
 */
#include "engine/checksum_file.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kHexLength = 64;

bool needs_escape(std::string_view name) {
  return name.find_first_of("\\\n") != std::string_view::npos;
}

std::string escaped(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (c == '\\')
      text += "\\\\";
    else if (c == '\n')
      text += "\\n";
    else
      text += c;
  }
  return text;
}

// The name of an escaped line: "\\" and "\n" stand for "\" and a line
// feed; any other "\" makes the line unreadable.
std::optional<std::string> unescaped(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      name += text[i];
      continue;
    }
    // A backslash at the very end has no partner, so the line is unreadable.
    if (i + 1 >= text.size()) return std::nullopt;
    const char next = text[++i];
    if (next == '\\')
      name += '\\';
    else if (next == 'n')
      name += '\n';
    else
      return std::nullopt;
  }
  return name;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// HEX must hold two characters for each digest byte; parse_line checks the length beforehand. The
// pair "a7" gives 10 * 16 + 7 = 167.
std::optional<Sha256Digest> digest_of(std::string_view hex) {
  Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_value(hex[2 * i]);
    const int low = hex_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return digest;
}

struct ParsedLine {
  std::string name;
  Sha256Digest digest;
};

// One line without its LF (and without a CR before it): "HEX  NAME" or
// "HEX *NAME", the whole line led by "\" when the name is escaped.
std::optional<ParsedLine> parse_line(std::string_view line) {
  const bool escapes = !line.empty() && line.front() == '\\';
  if (escapes) line.remove_prefix(1);
  // The 3 stands for two separators and at least one character of name, so the indexing below
  // stays in range. The marking backslash is already off and does not count.
  if (line.size() < kHexLength + 3) return std::nullopt;
  const auto digest = digest_of(line.substr(0, kHexLength));
  if (!digest) return std::nullopt;
  if (line[kHexLength] != ' ' || (line[kHexLength + 1] != ' ' && line[kHexLength + 1] != '*'))
    return std::nullopt;
  // Exactly two separators are cut off; a third blank belongs to the name.
  const std::string_view raw_name = line.substr(kHexLength + 2);
  std::optional<std::string> name =
      escapes ? unescaped(raw_name) : std::optional<std::string>(std::string(raw_name));
  if (!name || name->empty()) return std::nullopt;
  return ParsedLine{std::move(*name), *digest};
}

}  // namespace

std::string checksum_file_path(std::string_view directory, std::string_view base) {
  std::string path(directory);
  // An empty directory gets the backslash too, while "a:\" keeps its single one.
  if (path.empty() || path.back() != '\\') path += '\\';
  path += base;
  path += kChecksumExtension;
  return path;
}

std::string checksum_file_text(const std::vector<ChecksumLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    const bool escape = needs_escape(line.name);
    // This mark tells parse_line to undo the escapes. The name a\b is written as \HEX  a\\b;
    // without the mark it would be read back with both backslashes.
    if (escape) text += '\\';
    text += hex_text(line.digest);
    text += "  ";
    text += escape ? escaped(line.name) : line.name;
    text += '\n';
  }
  return text;
}

std::vector<Sha256Digest> ChecksumList::digests_for(std::string_view name) const {
  std::vector<Sha256Digest> digests;
  // A name may stand on several lines, and the digests of all of them are returned.
  const auto [first, last] = lines_.equal_range(name);
  for (auto it = first; it != last; ++it) digests.push_back(it->second);
  return digests;
}

ChecksumList read_checksum_text(std::string_view text) {
  ChecksumList list;
  // Left in place, the mark would be taken for part of the first digest and the first line would
  // be lost.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line feed the rest of the text is the last line. The case is separate because npos
    // + 1 wraps to 0, which would remove nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (auto parsed = parse_line(line))
      list.lines_.emplace(std::move(parsed->name), parsed->digest);
  }
  return list;
}

ChecksumVerdict check_digest(const ChecksumList& list, std::string_view name,
                             const Sha256Digest& digest) {
  const auto digests = list.digests_for(name);
  // This test has to come first, as all_of is true for an empty list. A name listed twice with
  // different digests gives kDiffers even when one of them matches.
  if (digests.empty()) return ChecksumVerdict::kNotListed;
  const bool all_match =
      std::all_of(digests.begin(), digests.end(), [&](const auto& d) { return d == digest; });
  return all_match ? ChecksumVerdict::kMatches : ChecksumVerdict::kDiffers;
}

}  // namespace engine
