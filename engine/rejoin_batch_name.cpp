/*
 * Reads no more than the first kRejoinBatchReadLimit bytes of the batch file, hands them to the
 * formats layer to parse, and turns a platform error into an empty answer.
 */
#include "engine/rejoin_batch_name.h"

#include "engine/set_files.h"
#include "formats/set_format.h"
#include "platform/errors.h"
#include "platform/file_peek.h"

#include <span>

namespace engine {

std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base) {
  std::string text(formats::kRejoinBatchReadLimit, '\0');
  try {
    // Shrinks the buffer to the bytes read, so that no padding zeros reach the parser.
    text.resize(platform::read_file_part(batch_file_path(folder, base), 0,
                                         std::as_writable_bytes(std::span(text))));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  return formats::rejoin_batch_target(text);
}

}  // namespace engine
