#pragma once
// The headless window that also keeps what the Go command wrote: every
// status caption, every change of the progress picture and the number of
// times the lists were read again. It grows with the file (a picture per
// block), so only the tests use it.

#include "ports/headless_window.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingWindow : public ui::HeadlessWindow {
 public:
  std::vector<std::string> status_history;
  std::vector<float> progress_history;
  int lists_reread = 0;

  void set_status(const std::string& caption) override {
    HeadlessWindow::set_status(caption);
    status_history.push_back(caption);
  }
  void show_progress(float fraction) override {
    // Only changes of the picture matter to the tests.
    if (progress_history.empty() || progress_history.back() != fraction)
      progress_history.push_back(fraction);
    HeadlessWindow::show_progress(fraction);
  }
  void reread_lists() override {
    HeadlessWindow::reread_lists();
    ++lists_reread;
  }
};

}  // namespace testing_support
