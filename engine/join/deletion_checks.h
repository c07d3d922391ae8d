#pragma once
// Checks made just before a file is deleted whose data then lives only in
// the files an operation wrote: a split file during a join. Each throws
// platform::Error, for the operation error handler, when those files are not
// whole where they should be: 53 when one is missing (its folder removed,
// say), 57 when it is short.

#include "platform/channels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// CHANNEL's buffered writes reach its file (when the channel is open), and the
// file at PATH, the one that stays, holds at least BYTES bytes.
void confirm_file_holds(platform::Channels& channels, int channel, std::string_view path,
                        std::int64_t bytes);

}  // namespace engine
