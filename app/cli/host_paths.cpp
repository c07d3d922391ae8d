/*
 * Maps host paths into the drive namespace and reports a path that cannot be mapped as a
 * UsageError. The working folder goes through the same mapping as a typed path, so both fail with
 * the same messages.
 */
#include "app/cli/host_paths.h"

#include "app/cli/usage_error.h"
#include "platform/drive_map.h"

#include <filesystem>

namespace cli {

namespace fs = std::filesystem;

namespace {

// The first name along ABSOLUTE that a DOS path cannot carry; empty when
// there is none.
std::string name_a_dos_path_cannot_carry(const fs::path& absolute) {
  // Links are resolved first, so the names tested are those of the real location; if that fails,
  // the path is only tidied as text. For "/data/a:b/x.001" the result is "a:b".
  std::error_code ec;
  fs::path real = fs::weakly_canonical(absolute, ec);
  if (ec) real = absolute.lexically_normal();
  for (const auto& part : real.relative_path()) {
    const std::string name = part.string();
    if (!platform::dos_can_carry(name)) return name;
  }
  return {};
}

}  // namespace

std::string dos_path_for(std::string_view host_path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(host_path), ec);
  if (!ec) {
    if (auto dos = platform::dos_path_of(absolute)) return *dos;
    // Asked only once the mapping has failed, to pick the more exact of the two messages.
    if (const std::string name = name_a_dos_path_cannot_carry(absolute); !name.empty())
      throw UsageError("'" + std::string(host_path) + "' cannot be used: the name '" + name +
                       "' holds a '\\' or ':', which Parvix would read as part of a path");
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
