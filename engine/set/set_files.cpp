/*
 * Builds the paths of a set's files and reads the header record from an open channel. Only the
 * split file path loses its outer spaces; the other two keep theirs.
 */
#include "engine/set/set_files.h"

#include "formats/checksum_file.h"
#include "platform/drive_map.h"

namespace engine {

std::string split_file_path(std::string_view directory, std::string_view base, int piece_number) {
  const std::string path =
      platform::join_dos(directory, formats::split_file_name(base, piece_number));
  // For two spaces and then "a.001", first is 2 and the last index is 6, so 5 characters are kept.
  // A path of spaces alone gives an empty string.
  const std::size_t first = path.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return path.substr(first, path.find_last_not_of(' ') - first + 1);
}

std::string batch_file_path(std::string_view directory, std::string_view base) {
  return platform::join_dos(directory, std::string(base) + ".bat");
}

std::string checksum_file_path(std::string_view directory, std::string_view base) {
  return platform::join_dos(directory,
                            std::string(base) + std::string(formats::kChecksumExtension));
}

std::optional<formats::HeaderRecord> read_header(platform::Channels& channels, int channel,
                                                 std::int64_t file_length) {
  // Byte by byte up to the "/", so the channel stops just past the record.
  std::string text;
  // Bounded by the file's length too, so a short file is not read past its end. Text without a "/"
  // still goes to parse_header, which decides.
  while (static_cast<std::int64_t>(text.size()) < formats::kHeaderScanLimit &&
         static_cast<std::int64_t>(text.size()) < file_length) {
    text += static_cast<char>(channels.read_byte(channel));
    if (text.back() == '/') break;
  }
  return formats::parse_header(text, file_length);
}

}  // namespace engine
