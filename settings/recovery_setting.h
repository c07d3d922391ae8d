#pragma once
// The saved "Recovery Data..." setting: the percentage of a set's size the
// split writes as recovery data (0: none), under Recovery in the Settings
// section of wparvix95.ini.

#include "ports/dialogs.h"

#include <optional>
#include <string_view>

namespace ui {

// TEXT as a whole percentage from 0 to 100; nullopt for anything else.
std::optional<int> recovery_percent_of(std::string_view text);
// The stored percentage; 0 when none or unreadable.
int saved_recovery_percent();
// Asks for the percentage (the stored one shown) and stores it. Cancel
// (an empty answer) keeps the stored one; an answer that is not a
// percentage is refused with a box and asked for again.
void edit_recovery_percent(Dialogs& dialogs);

}  // namespace ui
