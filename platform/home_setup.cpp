/*
 * Resolves the home against the current folder and stores it in PARVIX_HOME; on failure the
 * environment stays unchanged.
 */
#include "platform/home_setup.h"

#include "platform/drive_map.h"

#include <filesystem>
#include <stdlib.h>

namespace platform {

void settle_parvix_home() {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(parvix_home_named(), ec);
  if (!ec) ::setenv("PARVIX_HOME", absolute.lexically_normal().c_str(), 1);
}

}  // namespace platform
