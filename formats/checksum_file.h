#pragma once
// The checksum file <base>.sha256 beside a set's split files, in the form
// sha256sum writes and checks: 64 lowercase hex digits, two spaces, the file
// name, LF. A name holding "\" or a line feed is written as sha256sum
// writes it: the line starts with "\" and those characters are escaped.
//
// The file is outside input. The reader takes every line sha256sum -c
// takes: "HEX  NAME", "HEX *NAME", the tag form "SHA256 (NAME) = HEX", a
// name led by "./", and any bytes: lines of any length, CR LF ends, a byte
// order mark, a missing last line end, garbage.
// A line it cannot read is skipped. The names it finds are only compared with
// names the caller asks about; they are never used as paths.

#include "formats/sha256.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr std::string_view kChecksumExtension = ".sha256";

struct ChecksumLine {
  std::string name;
  Sha256Digest digest{};
};

// The file's bytes for LINES, in their order.
std::string checksum_file_text(const std::vector<ChecksumLine>& lines);

// What a checksum file says.
class ChecksumList {
 public:
  // The digests given for NAME (usually one; a name listed twice has two).
  std::vector<Sha256Digest> digests_for(std::string_view name) const;
  std::size_t size() const { return lines_.size(); }

 private:
  friend ChecksumList read_checksum_text(std::string_view text);
  std::multimap<std::string, Sha256Digest, std::less<>> lines_;
};

ChecksumList read_checksum_text(std::string_view text);

// Where a checked file stands against a list.
enum class ChecksumVerdict { kMatches, kDiffers, kNotListed };

ChecksumVerdict check_digest(const ChecksumList& list, std::string_view name,
                             const Sha256Digest& digest);

}  // namespace formats
