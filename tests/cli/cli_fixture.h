#pragma once
// A fixture for running parvix-cli: its own PARVIX_HOME with c: mapped to a
// fresh folder holding c:\src (the files to split) and c:\out (the
// destination), and the tool run from c:\src.

#include "tests/support/cli_process.h"
#include "tests/support/temp_home.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

class CliTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    make_dir("c:\\src");
    make_dir("c:\\out");
  }

  // Runs the tool in the DOS folder WORKING_FOLDER.
  CliRun cli(const std::vector<std::string>& args, const std::string& input = "",
             std::string_view working_folder = "c:\\src") {
    return run_cli(args, host(working_folder), input);
  }
  TerminalRun cli_on_terminal(const std::vector<std::string>& args, const std::string& typed,
                              std::string_view working_folder = "c:\\src") {
    return run_cli_on_terminal(args, host(working_folder), typed);
  }

  // The host path of a DOS path, as a user types it.
  std::string arg(std::string_view dos_path) const { return host(dos_path).string(); }

  static bool has_line(const std::string& text, const std::string& line) {
    const auto lines = lines_of(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // True when the tool said LINE on standard error ERR: a line of its own,
  // behind the tool's name ("parvix-cli: Split Finished: ...").
  static bool said(const std::string& err, const std::string& line) {
    return has_line(err, "parvix-cli: " + line);
  }
};

}  // namespace testing_support
