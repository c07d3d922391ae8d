/*
 * Sorts a message box by its button style first, then by exact title or text; the first match
 * wins, and an unmatched question falls through to kOtherQuestion.
 */
#include "app/cli/box_kind.h"

#include "app/cli/button_reply.h"

namespace cli {

BoxKind classify_box(std::string_view text, int style, const std::optional<std::string>& title) {
  if (!asks_a_question(style)) return BoxKind::kNotice;
  // A missing title becomes an empty view, which equals none of the titles below.
  const std::string_view named = title ? std::string_view(*title) : std::string_view();
  if (named == "Split files?" || named == "Overwrite file") return BoxKind::kConfirmation;
  if (text == "Erase ALL data on floppy disk?") return BoxKind::kEraseFloppy;
  if (named == "Insert New Disk" || named == "Insert Next Disk" || text == "Try Another Disk?")
    return BoxKind::kDiskPrompt;
  return BoxKind::kOtherQuestion;
}

}  // namespace cli
