/*
 * Words the warning that tells the user where the data of deleted split files is kept and where to
 * resume.
 */
#include "engine/join/rebuilt_file.h"

namespace engine {

std::string kept_data_text(const std::string& kept_path, const std::string& first_remaining) {
  return "Split files already joined were deleted; their data is kept in '" + kept_path +
         "'. The split files from '" + first_remaining +
         "' on are still to be joined: run the same join again to finish it.";
}

}  // namespace engine
