#pragma once
// Matches a box the scripted dialogs recorded by all it shows: its text,
// its style code and its title.
//
//   EXPECT_THAT(dialogs.boxes[0], IsBox("Cannot open file: c:\\a.001", 16, "File Error"));

#include "tests/support/scripted_dialogs.h"

#include <gmock/gmock.h>
#include <optional>
#include <string>

namespace testing_support {

// A box with TEXT, STYLE and TITLE (std::nullopt: a box without a title).
inline ::testing::Matcher<const Box&> IsBox(::testing::Matcher<const std::string&> text, int style,
                                            std::optional<std::string> title) {
  return ::testing::AllOf(::testing::Field("text", &Box::text, std::move(text)),
                          ::testing::Field("style", &Box::style, style),
                          ::testing::Field("title", &Box::title, std::move(title)));
}

}  // namespace testing_support
