#include "app/cli/terminal_dialogs.h"

#include "app/cli/box_kind.h"
#include "app/cli/button_reply.h"
#include "app/cli/tool_messages.h"

namespace cli {

ui::Answer TerminalDialogs::message_box(const std::string& text, int style,
                                        const std::optional<std::string>& title) {
  progress_.clear();
  terminal_.write_line(title.value_or(ui::kApplicationTitle) + ": " + text);
  outcome_.note_box(title);

  switch (classify_box(text, style, title)) {
    case BoxKind::kNotice:
      return ui::Answer::kOk;
    case BoxKind::kConfirmation:
      if (flags_.confirmations == Confirmations::kYes) return ui::Answer::kYes;
      if (flags_.confirmations == Confirmations::kNo) return ui::Answer::kNo;
      if (terminal_.input_is_terminal()) {
        if (auto answer = ask_buttons(style)) return *answer;
      }
      return unanswered(title, style, "give --yes or --no; nothing is written");
    case BoxKind::kEraseFloppy:
      if (flags_.erase_floppy) return ui::Answer::kYes;
      print_note(terminal_, "the floppy is erased only with --erase-floppy");
      return ui::Answer::kNo;
    case BoxKind::kDiskPrompt:
      if (terminal_.input_is_terminal()) {
        if (auto answer = ask_buttons(style)) return *answer;
      }
      return declining_answer(style);
    case BoxKind::kOtherQuestion:
      if (terminal_.input_is_terminal()) {
        if (auto answer = ask_buttons(style)) return *answer;
      }
      return unanswered(title, style, "run it from a terminal");
  }
  return declining_answer(style);
}

std::optional<ui::Answer> TerminalDialogs::ask_buttons(int style) {
  while (auto reply = terminal_.ask(button_prompt(style))) {
    if (auto answer = button_reply(*reply, style)) return answer;
  }
  terminal_.write("\n");
  return std::nullopt;
}

ui::Answer TerminalDialogs::unanswered(const std::optional<std::string>& title, int style,
                                       const std::string& hint) {
  outcome_.note_unanswered();
  print_note(terminal_,
             "nobody can answer \"" + title.value_or(ui::kApplicationTitle) + "\" here: " + hint);
  return declining_answer(style);
}

std::string TerminalDialogs::input_box(const std::string& prompt, const std::string& title,
                                       const std::string& /*default_text*/) {
  progress_.clear();
  terminal_.write_line(title + ": " + prompt);
  // --name answers the first prompt only: a prompt that comes back did not
  // take it.
  const bool name_given = flags_.name.has_value();
  if (name_given && !name_used_) {
    name_used_ = true;
    return *flags_.name;
  }
  if (terminal_.input_is_terminal()) {
    if (auto typed = terminal_.ask("> ")) return *typed;
    terminal_.write("\n");
  }
  end_before_writing(terminal_, name_given
                                    ? "the name '" + *flags_.name +
                                          "' cannot name the rebuilt file; nothing is written"
                                    : "the join needs a name for the file it rebuilds: "
                                      "give --name NAME; nothing is written");
}

void TerminalDialogs::beep() {
  if (terminal_.output_is_terminal()) terminal_.write("\a");
}

}  // namespace cli
