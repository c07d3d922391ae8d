#pragma once
// A window without widgets: the controls the Go command reads are plain
// fields, and of what it writes only the status caption is kept. parvix-cli
// runs on it; the tests record more (tests/support/recording_window.h).

#include "ports/window_port.h"

#include <functional>
#include <string>

namespace ui {

class HeadlessWindow : public WindowPort {
 public:
  bool split = true;  // Option5; false chooses Join (Option6)
  SizeOption size = SizeOption::k144M;
  std::string size_box;
  bool raw_split = false;
  bool delete_orig = false;
  bool delete_split = false;
  bool checksum_file = false;
  RecoveryAmount recovery;
  std::string source_directory = "c:\\";
  std::string destination_directory = "c:\\";
  std::string file_directory;  // empty: the same as source_directory
  std::string selected;

  // The last status caption the Go command wrote.
  std::string status;
  // Called after each progress paint (the CLI draws its bar here).
  std::function<void(float)> on_progress;

  bool split_chosen() const override { return split; }
  bool join_chosen() const override { return !split; }
  SizeOption size_option() const override { return size; }
  std::string size_text() const override { return size_box; }
  bool raw_split_checked() const override { return raw_split; }
  bool delete_orig_checked() const override { return delete_orig; }
  bool delete_split_checked() const override { return delete_split; }
  bool checksum_file_checked() const override { return checksum_file; }
  RecoveryAmount recovery_amount() const override { return recovery; }
  std::string source_dir() const override { return source_directory; }
  std::string dest_dir() const override { return destination_directory; }
  std::string file_list_dir() const override {
    return file_directory.empty() ? source_directory : file_directory;
  }
  std::string selected_file() const override { return selected; }

  void set_status(const std::string& caption) override { status = caption; }
  void show_progress(float fraction) override {
    if (on_progress) on_progress(fraction);
  }
  // Nothing lists folders here.
  void reread_lists() override {}
};

}  // namespace ui
