/*
 * Turns a box's style code into a prompt and a typed reply back into an answer. The prompt, the
 * default, the reply and the declining answer all read the same two-button table from buttons_of,
 * so they agree on names and order. That table has no entry for OK alone, so asks_a_question has
 * to be consulted first.
 */
#include "app/cli/button_reply.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cli {
namespace {

constexpr int kButtonSetMask = 0x0f;

struct Button {
  ui::Answer answer;
  const char* name;
};

// The buttons of a style code, first button first.
std::array<Button, 2> buttons_of(int style) {
  // Every set but OK/Cancel gets Yes/No. The declining button must stay second, since
  // declining_answer takes index 1.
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

}  // namespace

bool asks_a_question(int style) {
  return (style & kButtonSetMask) != ui::style::kOk;
}

std::string button_prompt(int style) {
  const auto buttons = buttons_of(style);
  return std::string(buttons[0].name) + "/" + buttons[1].name + " [" + default_button(style).name +
         "]? ";
}

std::optional<ui::Answer> button_reply(std::string_view reply, int style) {
  const std::string typed = lower(trimmed(reply));
  // A reply of blanks alone is empty after trimming and so picks the default too.
  if (typed.empty()) return default_button(style).answer;
  for (const auto& button : buttons_of(style)) {
    const std::string name = lower(button.name);
    // With OK/Cancel, " C " becomes "c" and gives kCancel; "ca" matches neither button.
    if (typed == name || typed == name.substr(0, 1)) return button.answer;
  }
  return std::nullopt;
}

ui::Answer declining_answer(int style) {
  return buttons_of(style)[1].answer;
}

}  // namespace cli
