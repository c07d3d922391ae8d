/*
 * Measures files by their length on disk and throws when the count is wrong, before a caller
 * deletes anything.
 */
#include "engine/deletion_checks.h"

#include "platform/errors.h"

namespace engine {

void confirm_split_files_whole(const std::vector<std::string>& paths, std::int64_t expected_bytes) {
  std::int64_t found = 0;
  for (const auto& path : paths) found += platform::file_length(path);
  // Too many bytes fail as well as too few: 60 + 50 against 100 throws.
  if (found != expected_bytes) throw platform::Error(platform::err::kDeviceIo);
}

void confirm_file_holds(platform::Channels& channels, int channel, std::string_view path,
                        std::int64_t bytes) {
  if (channels.is_open(channel)) channels.flush(channel);
  if (platform::file_length(path) < bytes) throw platform::Error(platform::err::kDeviceIo);
}

}  // namespace engine
