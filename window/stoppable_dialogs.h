#pragma once
// The dialogs a Go command is given by the window: every box, pointer and
// yield goes to the window's own dialogs, and stop_requested answers whether
// the user asked the window (Exit, the title-bar close, Escape) or a signal
// asked the process to stop the run in progress.

#include "platform/stop_signals.h"
#include "ports/dialogs.h"

namespace ui {

class StoppableDialogs final : public Dialogs {
 public:
  explicit StoppableDialogs(Dialogs& inner) : inner_(inner) {}

  Answer message_box(const std::string& text, int style,
                     const std::optional<std::string>& title) override {
    return inner_.message_box(text, style, title);
  }
  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override {
    return inner_.input_box(prompt, title, default_text);
  }
  void beep() override { inner_.beep(); }
  void set_pointer(Pointer shape) override { inner_.set_pointer(shape); }
  void set_screen_pointer(Pointer shape) override { inner_.set_screen_pointer(shape); }
  void yield_to_events() override { inner_.yield_to_events(); }
  // SIGINT, SIGTERM and SIGHUP stop the run as the window's Stop does.
  bool stop_requested() const override {
    return requested_ || platform::stop_signal() != 0 || inner_.stop_requested();
  }

  void request_stop() { requested_ = true; }
  // A new run starts with no stop asked for.
  void clear_stop_request() { requested_ = false; }

 private:
  Dialogs& inner_;
  bool requested_ = false;
};

}  // namespace ui
