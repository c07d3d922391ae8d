#pragma once
// A window without widgets: the controls the Go command reads are plain
// fields. Used by parvix-cli and by the tests.

#include "ports/window_port.h"

#include <functional>
#include <string>
#include <vector>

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
  std::string source_directory = "c:\\";
  std::string destination_directory = "c:\\";
  std::string file_directory;  // empty: the same as source_directory
  std::string selected;

  // What the Go command wrote. The histories, for tests, grow with the file
  // (a picture per block); parvix-cli keeps none.
  bool keep_history = true;
  std::string status;
  std::vector<std::string> status_history;
  std::vector<float> progress_history;
  int lists_reread = 0;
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
  std::string source_dir() const override { return source_directory; }
  std::string dest_dir() const override { return destination_directory; }
  std::string file_list_dir() const override {
    return file_directory.empty() ? source_directory : file_directory;
  }
  std::string selected_file() const override { return selected; }

  void set_status(const std::string& caption) override {
    status = caption;
    if (keep_history) status_history.push_back(caption);
  }
  void show_progress(float fraction) override {
    // Keep the history short: only changes of the picture matter to tests.
    if (keep_history && (progress_history.empty() || progress_history.back() != fraction))
      progress_history.push_back(fraction);
    if (on_progress) on_progress(fraction);
  }
  void reread_lists() override { ++lists_reread; }
};

}  // namespace ui
