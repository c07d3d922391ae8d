/*
 * Builds the joined file under a hidden name and renames it into place at the end. create or
 * take_over sets the path the later steps use; flush_before_delete may run many times before
 * commit or the quiet calls end the work. The main steps run through attempt, while the quiet
 * calls swallow platform errors.
 */
#include "engine/join/hidden_rebuilt_file.h"

#include "engine/run/channel_roles.h"
#include "engine/set/hidden_name.h"
#include "platform/drive_map.h"
#include "platform/durable.h"
#include "platform/errors.h"
#include "platform/file_kind.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

void HiddenRebuiltFile::create(const std::string& final_path,
                               const platform::FileMode& final_mode) {
  auto& channels = op_.channels();
  for (int tries = 1;; ++tries) {
    std::string path = hidden_path_beside(final_path);
    bool taken = false;  // another file holds the name: another one is tried
    op_.attempt([&] {
      try {
        channels.open(kRebuiltChannel, path, platform::Access::kNewFile);
      } catch (const platform::Error& error) {
        // Only a taken name earns another try, up to ten; the flag carries that out of the lambda,
        // which cannot continue the loop itself.
        if (error.number() != platform::err::kFileAlreadyExists || tries == 10) throw;
        taken = true;
      }
    });
    if (taken) continue;
    if (channels.is_open(kRebuiltChannel)) channels.set_final_mode(kRebuiltChannel, final_mode);
    path_ = std::move(path);
    return;
  }
}

void HiddenRebuiltFile::take_over(const std::string& path) {
  path_ = path;
  folder_flushed_ = true;
}

void HiddenRebuiltFile::flush_before_delete(const std::string& folder) {
  op_.attempt([&] { op_.channels().flush_to_disk(kRebuiltChannel); });
  // Data grows between calls and is flushed each time; the folder entry stays the same until the
  // rename, so once is enough.
  if (!folder_flushed_)
    op_.attempt("Flushing", folder, [&] { platform::flush_folder_to_disk(folder); });
  folder_flushed_ = true;
}

void HiddenRebuiltFile::commit(const std::string& final_path, const std::string& folder,
                               bool durable, bool replaces) {
  if (durable) op_.attempt([&] { op_.channels().flush_to_disk(kRebuiltChannel); });
  op_.attempt([&] { op_.channels().close(kRebuiltChannel); });
  // A flush that failed with a bad-disk error keeps the older file.
  if (durable && replaces && op_.disk_error_reported()) op_.final_reset();
  op_.attempt("Replacing", final_path, [&] { platform::rename_file(path_, final_path); });
  // Set before the folder flush: should that fail, the file already has its final name and cleanup
  // must leave it alone.
  committed_ = true;
  if (durable) op_.attempt("Flushing", folder, [&] { platform::flush_folder_to_disk(folder); });
}

void HiddenRebuiltFile::close_quietly() {
  try {
    op_.channels().close(kRebuiltChannel);
  } catch (const platform::Error&) {
  }
}

void HiddenRebuiltFile::remove_quietly() {
  // Without the fault seam: see close_quietly.
  std::error_code ignored;
  try {
    // A failed removal lands in the error code; the catch covers a platform error from host_path.
    std::filesystem::remove(platform::host_path(path_), ignored);
  } catch (const platform::Error&) {
  }
}

void HiddenRebuiltFile::cut_quietly(std::int64_t length) {
  try {
    // With 300 bytes written and two split files of 100 deleted, the join cuts to 200.
    platform::truncate_file(path_, length);
  } catch (const platform::Error&) {
  }
}

}  // namespace engine
