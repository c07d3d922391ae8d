#include "app/cli/terminal_dialogs.h"

#include "app/cli/exit_status.h"
#include "engine/split/split_source_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace cli {
namespace {

// Titles the outcome of a run is read from.
constexpr std::string_view kSplitFinishedTitle = "Split Finished";
constexpr std::string_view kJoinFinishedTitle = "Join Finished";
// The operation error handler's boxes (and the floppy erase's error box).
constexpr std::string_view kErrorHandlerTitle = "ERROR!";

constexpr int kButtonSetMask = 0x0f;

struct Button {
  ui::Answer answer;
  const char* name;
};

// The buttons of a style code, first button first.
std::array<Button, 2> buttons_of(int style) {
  if ((style & kButtonSetMask) == ui::style::kOkCancel)
    return {Button{ui::Answer::kOk, "OK"}, Button{ui::Answer::kCancel, "Cancel"}};
  return {Button{ui::Answer::kYes, "Yes"}, Button{ui::Answer::kNo, "No"}};
}

Button default_button(int style) {
  return buttons_of(style)[(style & ui::style::kSecondDefault) ? 1 : 0];
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// True when the style's button set is more than the OK button alone.
bool asks_a_question(int style) {
  return (style & kButtonSetMask) != ui::style::kOk;
}

// The prompt for STYLE's buttons, naming the default one: "Yes/No [No]? ".
std::string button_prompt(int style) {
  const auto buttons = buttons_of(style);
  return std::string(buttons[0].name) + "/" + buttons[1].name + " [" + default_button(style).name +
         "]? ";
}

// The button a typed REPLY picks: a button's name or its first letter, any
// letter case; an empty reply picks the default button. nullopt when REPLY
// names none of STYLE's buttons.
std::optional<ui::Answer> button_reply(std::string_view reply, int style) {
  const std::string typed = lower(trimmed(reply));
  if (typed.empty()) return default_button(style).answer;
  for (const auto& button : buttons_of(style)) {
    const std::string name = lower(button.name);
    if (typed == name || typed == name.substr(0, 1)) return button.answer;
  }
  return std::nullopt;
}

// The answer that declines: Cancel of OK/Cancel, No of Yes/No.
ui::Answer declining_answer(int style) {
  return buttons_of(style)[1].answer;
}

// Which of the Go command's boxes a box is, for the way the tool answers it.
enum class BoxKind {
  kNotice,         // OK only: nothing to answer
  kConfirmation,   // "Split files?" (the count, the disks, "Replace them?"), "Overwrite file"
  kEraseFloppy,    // "Erase ALL data on floppy disk?"
  kDiskPrompt,     // "Insert New Disk", "Insert Next Disk", "Insert Last Disk", "Try Another Disk?"
  kOtherQuestion,  // any other box with a choice
};

BoxKind classify_box(std::string_view text, int style, const std::optional<std::string>& title) {
  if (!asks_a_question(style)) return BoxKind::kNotice;
  const std::string_view named = title ? std::string_view(*title) : std::string_view();
  if (named == "Split files?" || named == "Overwrite file") return BoxKind::kConfirmation;
  if (text == "Erase ALL data on floppy disk?") return BoxKind::kEraseFloppy;
  if (named == "Insert New Disk" || named == "Insert Next Disk" || named == "Insert Last Disk" ||
      text == "Try Another Disk?")
    return BoxKind::kDiskPrompt;
  return BoxKind::kOtherQuestion;
}

}  // namespace

void RunOutcome::note_box(const std::optional<std::string>& title) {
  if (!title) return;
  if (*title == kSplitFinishedTitle || *title == kJoinFinishedTitle) finished_ = true;
  if (*title == kErrorHandlerTitle) failed_ = true;
  // The set was written, but the source it came from changed meanwhile or
  // was kept for a split file that is not whole: not the clean end asked for.
  if (*title == engine::kSourceChangedTitle || *title == engine::kSourceKeptTitle) failed_ = true;
}

int RunOutcome::exit_status() const {
  if (unanswered_) return kExitUsage;
  if (finished_ && !failed_) return kExitDone;
  return kExitRefused;
}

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
  if (terminal_.output_takes_control_sequences()) terminal_.write("\a");
}

}  // namespace cli
