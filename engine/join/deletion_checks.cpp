/*
 * Flushes the open channel before measuring the file by path, since bytes still buffered would
 * make it look short.
 */
#include "engine/join/deletion_checks.h"

#include "platform/errors.h"

namespace engine {

void confirm_file_holds(platform::Channels& channels, int channel, std::string_view path,
                        std::int64_t bytes) {
  if (channels.is_open(channel)) channels.flush(channel);
  if (platform::file_length(path) < bytes) throw platform::Error(platform::err::kDeviceIo);
}

}  // namespace engine
