#include "engine/run/operation.h"

#include "platform/stop_signals.h"

#include <cstdio>

namespace engine {

namespace {

// Closes CHANNEL on the way out of an operation. A close that fails there
// (its last buffered bytes could not be written) is not reported again: the
// operation is already ending, and nothing may escape the Go command.
void close_on_the_way_out(int channel, bool as_written = false) {
  try {
    if (as_written)
      platform::channels().close_as_written(channel);
    else
      platform::channels().close(channel);
  } catch (const platform::Error&) {
  }
}

}  // namespace

void Operation::log(std::string_view text) {
  if (services_.form.logging != 1) return;
  attempt([&] { services_.log.write_line(text); });
}

// A log line that fails while an error is being reported, or a note is
// said, is not reported again.
void Operation::log_quietly(const std::string& text) {
  if (services_.form.logging != 1 || in_handler_) return;
  in_handler_ = true;
  try {
    services_.log.write_line(text);
  } catch (const platform::Error&) {
  }
  in_handler_ = false;
}

void Operation::note(const std::string& text) {
  log_quietly(text);
  if (services_.notice) services_.notice(text);
}

void Operation::claim_target(const std::string& dos_path) {
  platform::TargetLock claim;
  if (claim.claim(dos_path)) {
    claims_.push_back(std::move(claim));
    return;
  }
  message("'" + dos_path + "' is being written by another run of Parvix.", ui::style::kCritical,
          "Error!");
  full_end();
}

void Operation::handle_error(const platform::Error& error) {
  auto& dialogs = services_.dialogs;
  dialogs.set_pointer(ui::Pointer::kArrow);
  dialogs.beep();
  services_.window.set_status("ERROR!");
  const std::string text = platform::error_box_text(error);
  dialogs.message_box(text, ui::style::kCritical, "ERROR!");
  log_quietly(text);
  // The box keeps its text; the log and the notice say which file it was.
  if (const std::string step = platform::error_step_text(error); !step.empty()) note(step);
  const int number = error.number();
  if (number == platform::err::kDeviceIo || number == platform::err::kDeviceUnavailable) {
    disk_error_reported_ = true;
    dialogs.message_box(kBadDiskText, ui::style::kCritical, "ERROR!");
    return;
  }
  // The operation stops here: its files stay as far as they were written.
  close_on_the_way_out(1, true);
  close_on_the_way_out(2, true);
  final_reset();
}

void Operation::stop_at_user_request() {
  close_on_the_way_out(1, true);
  close_on_the_way_out(2, true);
  if (stop_removal_) stop_removal_();
  if (const int signal_number = platform::stop_signal()) {
    say_stopped_by_signal(signal_number);
    final_reset();
  }
  // Last: a log line that fails ends the run through the handler, which
  // then differs only by its error box.
  log("Stopped at the user's request.");
  final_reset();
}

// One line in the log and on standard error (the notice, or standard error
// itself where there is no notice: the window's terminal).
void Operation::say_stopped_by_signal(int signal_number) {
  std::string text = "Stopped by " + platform::signal_name(signal_number) + ".";
  if (stop_report_) text += " " + stop_report_();
  stopped_by_signal_ = true;
  log_quietly(text);
  if (services_.notice) {
    services_.notice(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
}

void Operation::full_end() {
  services_.form.source_path.clear();
  services_.window.reread_lists();
  services_.dialogs.set_pointer(ui::Pointer::kArrow);
  final_reset();
}

void Operation::final_reset() {
  services_.window.show_progress(0.0f);
  for (int channel = 1; channel <= 4; ++channel) close_on_the_way_out(channel);
  services_.window.set_status(kBlankStatus);
  services_.dialogs.set_pointer(ui::Pointer::kArrow);
  throw OperationEnded{};
}

}  // namespace engine
