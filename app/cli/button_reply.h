#pragma once
// The buttons of a message box's style code, as a question on the terminal.

#include "ports/dialogs.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// True when the style's button set is more than the OK button alone.
bool asks_a_question(int style);

// The prompt for STYLE's buttons, naming the default one: "Yes/No [No]? ".
std::string button_prompt(int style);

// The button a typed REPLY picks: a button's name or its first letter, any
// letter case; an empty reply picks the default button. nullopt when REPLY
// names none of STYLE's buttons.
std::optional<ui::Answer> button_reply(std::string_view reply, int style);

// The answer that declines: Cancel of OK/Cancel, No of Yes/No.
ui::Answer declining_answer(int style);

}  // namespace cli
