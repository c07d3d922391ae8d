#pragma once
// A whole Go command, headless: a temporary PARVIX_HOME with c: mapped, a
// window without widgets that records what it is shown, scripted dialogs
// and the form state.
//
//   window.selected = "data.bin";
//   dialogs.script({Reply::yes(), Reply::ok()});
//   go();

#include "engine/go_command.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "ports/form_state.h"
#include "settings/diagnostic_log.h"
#include "tests/support/recording_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

// The status line of the idle window: thirteen blanks.
inline constexpr const char* kBlankStatus = "             ";

class EngineTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    make_dir("c:\\src");
    make_dir("c:\\dest");
    window.source_directory = "c:\\src";
    window.destination_directory = "c:\\dest";
  }

  // Selects NAME in the source folder as a click in the file list does.
  void select(const std::string& name) {
    window.selected = name;
    form.source_path = platform::join_dos(window.file_list_dir(), name);
  }

  // Opens the diagnostic log (as a start with an argument does).
  void start_logging(const std::string& dos_path = "c:\\wparvix95.log") {
    log.open(dos_path);
    form.logging = 1;
  }

  // Join chosen, with room to spare on every drive.
  void choose_join_with_room() {
    window.split = false;
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
  }

  // One press of "&Go!".
  void go() { command.run(); }

  // The lines of the diagnostic log at its usual place, without their CR LF.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    const std::string text = read_file("c:\\wparvix95.log");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  }

  // Channels 1 to 4 (source or rebuilt file, split file, batch file,
  // probe) are closed.
  void expect_channels_closed() const {
    for (int channel = 1; channel <= 4; ++channel)
      EXPECT_FALSE(platform::channels().is_open(channel)) << channel;
  }

  // The full end ran: selection emptied, lists read again, then the final
  // reset (blank status, channels closed).
  void expect_full_end() const {
    EXPECT_TRUE(form.source_path.empty());
    EXPECT_EQ(window.lists_reread, 1);
    EXPECT_EQ(window.status, kBlankStatus);
    expect_channels_closed();
  }

  // The final reset alone: the selection (SOURCE_PATH) and the lists stay
  // as they were, the status is blank, the bar at zero, channels closed.
  void expect_final_reset(const std::string& source_path) const {
    EXPECT_EQ(form.source_path, source_path);
    EXPECT_EQ(window.lists_reread, 0);
    EXPECT_EQ(window.status, kBlankStatus);
    ASSERT_FALSE(window.progress_history.empty());
    EXPECT_EQ(window.progress_history.back(), 0.0f);
    expect_channels_closed();
  }

  ui::FormState form;
  RecordingWindow window;
  ScriptedDialogs dialogs;
  ui::DiagnosticLog log;
  // The lines said beside the boxes (parvix-cli prints them), in order.
  std::vector<std::string> notices;
  engine::GoCommand command{engine::Services{
      form, window, dialogs, log, [this](const std::string& text) { notices.push_back(text); }}};
};

}  // namespace testing_support
