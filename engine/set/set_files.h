#pragma once
// Where a set's files lie in a folder (DOS paths) and the header record read
// from a first split file on a channel. The names and the record's bytes are
// those of formats' set format.

#include "formats/set_format.h"
#include "platform/channels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The path of split file PIECE_NUMBER in DIRECTORY: the directory, a "\"
// unless it ends with one, the split file name; leading and trailing spaces
// of the whole path removed.
std::string split_file_path(std::string_view directory, std::string_view base, int piece_number);

// The path of the rejoin batch file BASE.bat in DIRECTORY (no spaces removed).
std::string batch_file_path(std::string_view directory, std::string_view base);

// The checksum file of the set BASE.001... in DIRECTORY: the directory, a "\"
// unless it ends with one, BASE and ".sha256".
std::string checksum_file_path(std::string_view directory, std::string_view base);

// Reads the header record from CHANNEL, positioned at the first byte of a
// first split file of FILE_LENGTH bytes, and leaves the channel just past
// its "/" (parse_header says what is accepted). nullopt: no header (the
// caller reads the data from the first byte again). Throws platform::Error
// when a read fails.
std::optional<formats::HeaderRecord> read_header(platform::Channels& channels, int channel,
                                                 std::int64_t file_length);

}  // namespace engine
