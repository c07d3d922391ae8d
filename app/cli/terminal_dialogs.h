#pragma once
// The dialogs of the Go command on a terminal, and the exit status the boxes
// add up to. Every box is printed to standard error as "<title>: <text>"
// (its line feeds kept); a question is answered by the flags, else asked on
// a terminal input, else answered the way that writes nothing (No, Cancel)
// and, where a flag was needed, noted as unanswered so the tool ends with
// status 2.

#include "app/cli/arguments.h"
#include "app/cli/terminal.h"
#include "platform/stop_signals.h"
#include "ports/dialogs.h"

#include <optional>
#include <string>

namespace cli {

// The exit status of a split or a join, read from the boxes it showed.
class RunOutcome {
 public:
  // Notes a box shown with TITLE.
  void note_box(const std::optional<std::string>& title);
  // Notes a question that nobody could answer.
  void note_unanswered() { unanswered_ = true; }

  // 2 when a question had no answer; 0 when the operation showed its
  // "Finished" box and no error-handler box; 1 otherwise (a refusal, a No or
  // a Cancel ends the operation before its "Finished" box; a bad-disk error
  // lets it go on to that box, but the data may be incomplete; so does a
  // source that changed during the split or was kept for a split file that
  // is not whole).
  int exit_status() const;

 private:
  bool finished_ = false;
  bool failed_ = false;
  bool unanswered_ = false;
};

struct AnswerFlags {
  Confirmations confirmations = Confirmations::kAsk;
  bool erase_floppy = false;
  std::optional<std::string> name;  // the answer to the first name prompt
};

class TerminalDialogs final : public ui::Dialogs {
 public:
  TerminalDialogs(Terminal& terminal, ProgressLine& progress, AnswerFlags flags)
      : terminal_(terminal), progress_(progress), flags_(std::move(flags)) {}

  ui::Answer message_box(const std::string& text, int style,
                         const std::optional<std::string>& title) override;
  // The name prompt of a join. With no name from --name or the terminal the
  // process ends here with status 2: the prompt comes back while its answer
  // is empty, and it stands before the join has written anything.
  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;
  void beep() override;
  void set_pointer(ui::Pointer) override {}
  void set_screen_pointer(ui::Pointer) override {}
  void yield_to_events() override {}
  // SIGINT, SIGTERM or SIGHUP: a stop, as the window's Stop.
  bool stop_requested() const override { return platform::stop_signal() != 0; }

  const RunOutcome& outcome() const { return outcome_; }
  // A --name that no prompt asked for (the set's header record names the file).
  bool name_unused() const { return flags_.name.has_value() && !name_used_; }

 private:
  // Asks STYLE's buttons on the terminal; nullopt at the end of the input.
  std::optional<ui::Answer> ask_buttons(int style);
  ui::Answer unanswered(const std::optional<std::string>& title, int style,
                        const std::string& hint);

  Terminal& terminal_;
  ProgressLine& progress_;
  AnswerFlags flags_;
  bool name_used_ = false;
  RunOutcome outcome_;
};

}  // namespace cli
