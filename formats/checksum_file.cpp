/*
 * Turns digests and names into checksum text, reads such text back, and judges a digest against
 * what was read. Reading cuts the text into lines and hands each to parse_line, which finds the
 * digits and the name, decodes both and gives nothing for a line it cannot read. The lines that
 * parse go into the list's multimap, which check_digest then asks by name. All of it works on text
 * in memory.
 */
#include "formats/checksum_file.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace formats {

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

// Reads two characters for each digest byte with no bounds check, so HEX must be long enough;
// parse_line passes kHexLength characters. "a7" becomes 10 * 16 + 7 = 167.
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

// NAME as the user's files are named: a leading "./" says nothing.
std::string_view plain_name(std::string_view name) {
  while (name.starts_with("./")) name.remove_prefix(2);
  return name;
}

// The tag form "SHA256 (NAME) = HEX", without the leading "\" of an escaped line.
std::optional<std::pair<std::string_view, std::string_view>> tag_parts(std::string_view line) {
  constexpr std::string_view kTag = "SHA256 (";
  constexpr std::string_view kEqual = ") = ";
  if (!line.starts_with(kTag) || line.size() < kTag.size() + kEqual.size() + kHexLength)
    return std::nullopt;
  // Measured from the line's end, so a name that itself holds ") = " stays whole. With the name
  // "a.bin" the line has 8 + 5 + 4 + 64 = 81 characters, EQUAL is 13 and the name is the 5
  // characters from 8.
  const std::size_t equal = line.size() - kHexLength - kEqual.size();
  if (line.substr(equal, kEqual.size()) != kEqual || equal < kTag.size()) return std::nullopt;
  return std::pair{line.substr(kTag.size(), equal - kTag.size()),
                   line.substr(line.size() - kHexLength)};
}

// One line without its LF (and without a CR before it): "HEX  NAME", "HEX
// *NAME" or "SHA256 (NAME) = HEX", the whole line led by "\" when the name
// is escaped.
std::optional<ParsedLine> parse_line(std::string_view line) {
  const bool escapes = !line.empty() && line.front() == '\\';
  // The "\" must go before tag_parts looks, because that expects "SHA256 (" at the very start.
  if (escapes) line.remove_prefix(1);
  std::string_view hex;
  std::string_view raw_name;
  if (const auto tag = tag_parts(line)) {
    std::tie(raw_name, hex) = *tag;
  } else {
    // 64 digits, two separators and at least one character of name; this also keeps the two index
    // reads below inside the line.
    if (line.size() < kHexLength + 3) return std::nullopt;
    if (line[kHexLength] != ' ' || (line[kHexLength + 1] != ' ' && line[kHexLength + 1] != '*'))
      return std::nullopt;
    hex = line.substr(0, kHexLength);
    raw_name = line.substr(kHexLength + 2);
  }
  const auto digest = digest_of(hex);
  if (!digest) return std::nullopt;
  std::optional<std::string> name =
      escapes ? unescaped(raw_name) : std::optional<std::string>(std::string(raw_name));
  if (!name) return std::nullopt;
  // "./" is stripped after unescaping, so the stored name is the decoded one. A name of nothing
  // but "./" ends up empty and the line is dropped.
  std::string plain(plain_name(*name));
  if (plain.empty()) return std::nullopt;
  return ParsedLine{std::move(plain), *digest};
}

}  // namespace

std::string checksum_file_text(const std::vector<ChecksumLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    // Decided line by line: the leading "\" tells the reader to unescape, so it must appear
    // exactly when the name was escaped.
    const bool escape = needs_escape(line.name);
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
  // The map's std::less<> lets a string_view be looked up without building a string. NAME must
  // equal the stored form, which has no leading "./".
  const auto [first, last] = lines_.equal_range(name);
  for (auto it = first; it != last; ++it) digests.push_back(it->second);
  return digests;
}

ChecksumList read_checksum_text(std::string_view text) {
  ChecksumList list;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos test, end + 1 would wrap to 0 on a last line that has no LF, and the loop
    // would never finish.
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
  // Must come before all_of, which is true for an empty range and would report an unlisted file as
  // matching.
  if (digests.empty()) return ChecksumVerdict::kNotListed;
  // A name listed twice with different digests therefore never matches.
  const bool all_match =
      std::all_of(digests.begin(), digests.end(), [&](const auto& d) { return d == digest; });
  return all_match ? ChecksumVerdict::kMatches : ChecksumVerdict::kDiffers;
}

}  // namespace formats
