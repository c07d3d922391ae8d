#pragma once
// The main window as the Go command sees it: what it reads when "&Go!" is
// pressed (option buttons, the size text, check marks, list paths, the
// selected file: ports/run_request.h) and what a run writes (the status
// label, the progress bar, the lists' re-read). The Qt window, parvix-cli
// and the tests each provide one.

#include <string>

namespace ui {

// The size options of the "Split file size:" frame, in the order the split
// looks at them.
enum class SizeOption { kMeg, kKb, k288M, k17M, k144M, k12M, k720K, k360K };

// An amount of recovery data: a percentage of the set's size, or a count of
// split files' worth. 0 is none.
struct RecoveryAmount {
  int value = 0;
  bool percent = true;
  bool operator==(const RecoveryAmount&) const = default;
};

// What a run writes to the window; a run never reads the window.
class WindowOutput {
 public:
  virtual ~WindowOutput() = default;

  virtual void set_status(const std::string& caption) = 0;  // Label6
  // Paints picStatus with FRACTION, exact flag set.
  virtual void show_progress(float fraction) = 0;
  // Dir1, File1 and Dir2 read their folders again.
  virtual void reread_lists() = 0;
};

// The whole window: also what "&Go!" reads when pressed (read_run_request).
class WindowPort : public WindowOutput {
 public:
  virtual bool split_chosen() const = 0;  // Option5
  virtual bool join_chosen() const = 0;   // Option6
  virtual SizeOption size_option() const = 0;
  virtual std::string size_text() const = 0;  // the `size` box

  virtual bool raw_split_checked() const = 0;
  virtual bool delete_orig_checked() const = 0;
  virtual bool delete_split_checked() const = 0;
  // "Checksum File": the split writes <base>.sha256. Off unless a window has it.
  virtual bool checksum_file_checked() const { return false; }
  // "Recovery Data...": how much recovery data the split writes beside the
  // split files (<base>.par2 and its volumes). None unless a window asks.
  virtual RecoveryAmount recovery_amount() const { return {}; }

  virtual std::string source_dir() const = 0;     // Dir1 path
  virtual std::string dest_dir() const = 0;       // Dir2 path
  virtual std::string file_list_dir() const = 0;  // File1 path
  virtual std::string selected_file() const = 0;  // File1 selected name ("" for none)
};

}  // namespace ui
