#pragma once
// The command line's options as the window's controls: what a user would
// select, tick and type in the window before pressing "&Go!".

#include "app/cli/cli_request.h"
#include "ports/form_state.h"
#include "ports/headless_window.h"

namespace cli {

// Fills WINDOW (Split or Join, size, check marks, the source folder with the
// selected file, the destination folder) and FORM's `source_path` from
// REQUEST, its host paths mapped into the drive namespace. Throws UsageError
// for a path on no mapped drive or a size in none of the accepted forms.
void set_up_window(const CliRequest& request, ui::HeadlessWindow& window, ui::FormState& form);

}  // namespace cli
