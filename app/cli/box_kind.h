#pragma once
// Which of the Go command's boxes a box is, for the way the tool answers it.

#include <optional>
#include <string>
#include <string_view>

namespace cli {

enum class BoxKind {
  kNotice,         // OK only: nothing to answer
  kConfirmation,   // "Split files?" (the count, the disks, "Replace them?"), "Overwrite file"
  kEraseFloppy,    // "Erase ALL data on floppy disk?"
  kDiskPrompt,     // "Insert New Disk", "Insert Next Disk", "Try Another Disk?"
  kOtherQuestion,  // any other box with a choice
};

BoxKind classify_box(std::string_view text, int style, const std::optional<std::string>& title);

// Titles the outcome of a run is read from.
inline constexpr std::string_view kSplitFinishedTitle = "Split Finished";
inline constexpr std::string_view kJoinFinishedTitle = "Join Finished";
// The operation error handler's boxes (and the floppy erase's error box).
inline constexpr std::string_view kErrorHandlerTitle = "ERROR!";

}  // namespace cli
