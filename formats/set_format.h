#pragma once
// The split-file set: names, the header record and the rejoin batch file.
//
// Header record, at the start of split file 1 of a normal set: the whole
// file's bare name (8-bit code page), two spaces, the size in leading-space
// decimal form (a space and the digits), and "/". No other framing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Longest header text a reader looks at before giving up on the "/".
inline constexpr int kHeaderScanLimit = 255;

// The highest number a split gives a split file; a split plans no more, and
// a set's names are looked for up to it.
inline constexpr int kHighestSetNumber = 999;

// The characters of NAME before its first "." (only the first 255 are
// looked at); the whole name when none of them is a ".".
std::string base_name(std::string_view name);

// BASE + "." + the number in at least three digits ("data.001", "x.1000").
std::string split_file_name(std::string_view base, int piece_number);

// The number of the split file NAME of the set with stem BASE, when NAME is
// one as split_file_name makes them: BASE, ".", and the number (1 and up) in
// at least three digits, no more than nine; nullopt otherwise.
std::optional<int> split_file_number(std::string_view name, std::string_view base);

// The stem of the split files a join looks for, from the selected name: the
// characters before the first "." (only the first 255 are looked at). When
// none of them is a ".", the whole name followed by "." ("notes" looks for
// "notes..001").
std::string join_base_name(std::string_view selected_name);

// The name a rebuilt file may take inside the destination folder: the last
// component of NAME after any "\", "/" or ":", so a stored or typed path
// never leads out of that folder. nullopt when nothing usable is left (an
// empty name, "." or "..", or a name holding a NUL).
std::optional<std::string> safe_rebuilt_name(std::string_view name);

// The bytes of the header record for a file named BARE_NAME (UTF-8) of SIZE
// bytes. A name that would make the record longer than the reader's limit is
// shortened on a character boundary, keeping its extension.
std::string header_record(std::string_view bare_name, std::int64_t size);

// The name (UTF-8) that header_record stores for BARE_NAME and SIZE:
// BARE_NAME itself unless it had to be shortened.
std::string header_stored_name(std::string_view bare_name, std::int64_t size);

struct HeaderRecord {
  std::string stored_name;  // UTF-8
  std::string size_text;    // as read: a space and the digits
  std::int64_t size = 0;
  std::int64_t length = 0;  // bytes taken by the record, its "/" included
  std::string bytes;        // the record as read, its "/" included (for its checksum)
};

// The header record at the start of a first split file of FILE_LENGTH
// bytes, from FIRST_BYTES, the file's first bytes (at least up to its first
// "/" or kHeaderScanLimit bytes, whichever comes first). A record is
// accepted only as the writer makes it: "/" within the first 255 bytes and
// before the file ends, two spaces before the last space, digits only after
// it, and a size at least the data that follows the record in this file.
// nullopt: no header.
std::optional<HeaderRecord> parse_header(std::string_view first_bytes, std::int64_t file_length);

// True when FIRST_BYTES, the start of a file, are the start of a rejoin
// batch file as rejoin_batch_lines writes it (in the 8-bit code page, lines
// ended by CR LF).
bool is_rejoin_batch_start(std::string_view first_bytes);

// Bytes a file must begin with to pass is_rejoin_batch_start.
std::size_t rejoin_batch_start_length();

// False when BARE_NAME cannot be written into a rejoin batch file (it holds
// a double quote or a control character).
bool fits_batch_file(std::string_view bare_name);

// The lines of the rejoin batch file (UTF-8, each still to be converted with
// formats::to_ansi and ended by CR LF) for a raw set of PIECE_COUNT split
// files named BASE.001... that rebuilds BARE_NAME. Up to 99 split files it
// is the seven classic lines; each further hundred adds one append line after
// the first copy line. "%" is doubled in names, and the unquoted name of the
// last line has "^" before & | < > ^.
std::vector<std::string> rejoin_batch_lines(std::string_view base, std::string_view bare_name,
                                            int piece_count);

// A rejoin batch file is a few lines; a reader looks at no more than this.
inline constexpr std::size_t kRejoinBatchReadLimit = 64 * 1024;

// The "copy /b" lines of the rejoin batch file TEXT, each as its words
// after "copy /b " (quoted or not, "%%" read as "%", converted from the
// 8-bit code page).
std::vector<std::vector<std::string>> rejoin_batch_copy_lines(std::string_view text);

// The name the rejoin batch file TEXT rebuilds: the target of its first
// "copy /b" line, quoted or not, with "%%" read as "%" and converted from
// the 8-bit code page. nullopt when no line names a target.
std::optional<std::string> rejoin_batch_target(std::string_view text);

}  // namespace formats
