/*
 * Turns the selected size option into the data bytes of a split file. Floppy presets come from a
 * fixed table, while Meg and KB take the number typed by the user, which must pass a range check
 * before it is converted.
 */
#include "engine/split/split_size.h"

#include "engine/split/size_option.h"

#include <optional>

namespace engine {

namespace {

constexpr const char* kMegRefusal = "Please enter a number in Meg from 1 to 999.";
constexpr const char* kKbRefusal =
    "Please enter a number in KB from 1 to 999. Use the Meg button for larger files.";

// A number typed into the size box outside 1 to 999 is refused with TEXT.
std::optional<Refusal> check_typed_number(double number, const char* text) {
  // Both limits are allowed: 1 and 999 pass, while 0.5 and 999.5 are refused.
  if (number > 999 || number < 1) return Refusal{text, ui::style::kCritical, "Error!"};
  return std::nullopt;
}

// The text is read once, so the number checked is the number converted. A refusal ends the
// operation, and the conversion below is not reached.
double typed_split_size(Operation& operation, std::int64_t unit, const char* refusal) {
  const std::string text = operation.request().size_text;
  operation.end_if_refused(check_typed_number(size_number(text), refusal));
  return size_in_bytes(text, unit);
}

}  // namespace

std::int64_t preset_split_size(ui::SizeOption option) {
  switch (option) {
    case ui::SizeOption::k288M:
      return 2915278;
    case ui::SizeOption::k17M:
      return 1716174;
    case ui::SizeOption::k144M:
      return 1457614;
    case ui::SizeOption::k12M:
      return 1213902;
    case ui::SizeOption::k720K:
      return 730062;
    case ui::SizeOption::k360K:
      return 362406;
    // These two have no fixed size and fall out to the 0 below; settle_split_size() handles them
    // before it would ask for a preset.
    case ui::SizeOption::kMeg:
    case ui::SizeOption::kKb:
      break;
  }
  return 0;
}

double settle_split_size(Operation& operation) {
  switch (const ui::SizeOption option = operation.request().size_option) {
    case ui::SizeOption::kMeg:
      return typed_split_size(operation, kMegBytes, kMegRefusal);
    case ui::SizeOption::kKb:
      return typed_split_size(operation, kKbBytes, kKbRefusal);
    default:
      return static_cast<double>(preset_split_size(option));
  }
}

}  // namespace engine
