/*
 * Turns a parsed command line into window and form state, paths first, then only the chosen
 * command's options; a throw partway leaves the fields set before it changed.
 */
#include "app/cli/window_setup.h"

#include "app/cli/host_paths.h"
#include "app/cli/size_argument.h"
#include "app/cli/usage_error.h"
#include "platform/drive_map.h"
#include "settings/settings_store.h"

namespace cli {

void set_up_window(const CliRequest& request, ui::HeadlessWindow& window, ui::FormState& form) {
  // A click in the file list: its folder becomes the source folder.
  const std::string file = dos_path_for(request.file);
  // The folder and the bare name go to separate controls, while source_path keeps the whole DOS
  // path.
  window.source_directory = platform::dos_directory(file);
  window.file_directory.clear();
  window.selected = platform::dos_file_name(file);
  form.source_path = file;

  window.destination_directory = request.to ? dos_path_for(*request.to) : dos_working_folder();

  window.split = request.command == Command::kSplit;
  if (window.split) {
    // Parsed for a split only, so a join never fails on its size.
    const auto size = parse_size_argument(request.size);
    if (!size) throw UsageError("--size takes " + std::string(kSizeForms));
    window.size = size->option;
    window.size_box = size->box_text;
    window.raw_split = request.raw;
    window.delete_orig = request.delete_source;
    // The flag wins; without one, the window's saved "Checksum File".
    window.checksum_file = request.checksum.value_or(ui::flag_is_on(
        ui::get_setting(ui::kSettingsSection, ui::key::kChecksumFile, ui::kSettingsFile)));
  } else {
    // A join leaves the size and the other split options as the window had them.
    window.delete_split = request.delete_pieces;
  }
}

}  // namespace cli
