// Form1 during a run: Exit, the title-bar close and Escape ask whether to
// stop it. A run ended halfway by the process's end would leave split files
// that look like a whole set; stopped at its next yield, it removes them.

#include "window/main_window.h"

namespace ui {
namespace {

constexpr const char* kStopAndExitQuestion = "A split or join is running. Stop it and exit?";
constexpr const char* kStopQuestion = "A split or join is running. Stop it?";
// Yes and No, question icon, No the default.
constexpr int kQuestionNoByDefault = style::kYesNo | style::kQuestion | style::kSecondDefault;

}  // namespace

void Form1::ask_to_stop_run(AfterRun then) {
  if (!run_in_progress_) return;
  // Asked once: a stop already on its way only learns what follows it.
  if (!run_dialogs_.stop_requested()) {
    const char* question = then == AfterRun::kStay ? kStopQuestion : kStopAndExitQuestion;
    if (dialogs_.message_box(question, kQuestionNoByDefault, std::nullopt) != Answer::kYes) return;
    run_dialogs_.request_stop();
  }
  if (then != AfterRun::kStay) after_run_ = then;
}

void Form1::after_run() {
  const AfterRun then = after_run_;
  after_run_ = AfterRun::kStay;
  if (then == AfterRun::kExitSteps) exit_steps();
  if (then == AfterRun::kEndProcess) end_process_();
}

}  // namespace ui
