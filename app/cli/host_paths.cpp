#include "app/cli/host_paths.h"

#include "app/cli/usage_error.h"
#include "platform/drive_map.h"

#include <filesystem>

namespace cli {

namespace fs = std::filesystem;

std::string dos_path_for(std::string_view host_path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(host_path), ec);
  if (!ec) {
    if (auto dos = platform::dos_path_of(absolute)) return *dos;
  }
  throw UsageError("'" + std::string(host_path) +
                   "' is on no mapped drive; the drives are the links in " +
                   (platform::parvix_home() / "drives").string());
}

std::string dos_working_folder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) throw UsageError("the working folder cannot be read: " + ec.message());
  return dos_path_for(here.string());
}

}  // namespace cli
