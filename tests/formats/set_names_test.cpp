// The names a join derives: the stem it looks for, the name it may give the
// rebuilt file, and which names belong to a set.

#include "formats/set_format.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using formats::join_base_name;
using formats::safe_rebuilt_name;
using formats::split_file_name;
using formats::split_file_number;

// The result is the part that split_file_name puts before the dot and number. A name without a
// usable dot is kept whole and gains one, so notes leads to notes..001. With 255 letters in front,
// the dot is the 256th character and is not seen, so .001 stays in the base.
TEST(JoinBaseName, EndsAtTheFirstDotOrAddsOneWhenThereIsNone) {
  const struct {
    std::string selected;
    std::string base;
  } cases[] = {
      {"data.001", "data"},
      {"my.data.001", "my"},
      {"my file.001", "my file"},
      {".001", ""},  // of a set split before a leading dot began the base
      {".hidden.001", ".hidden"},
      {"notes", "notes."},  // looks for notes..001
      {"", "."},
      // Only the first 255 characters are looked at.
      {std::string(255, 'n') + ".001", std::string(255, 'n') + ".001."},
      {std::string(254, 'n') + ".001", std::string(254, 'n')},
  };
  for (const auto& c : cases) EXPECT_EQ(join_base_name(c.selected), c.base) << c.selected;
}

TEST(JoinSplitFileName, UsesAtLeastThreeDigits) {
  EXPECT_EQ(split_file_name("data", 1), "data.001");
  EXPECT_EQ(split_file_name("notes.", 2), "notes..002");
  EXPECT_EQ(split_file_name("", 999), ".999");
  // Three digits are a minimum, not a limit: 1000 is written in full.
  EXPECT_EQ(split_file_name("data", 1000), "data.1000");
}

// Both slashes and the drive colon end a component, whatever the platform. Dots are refused only
// when they are the whole component, as in dir\.., while ..evil is an ordinary name.
TEST(SafeRebuiltName, KeepsOnlyTheLastComponent) {
  const struct {
    std::string name;
    std::optional<std::string> safe;
  } cases[] = {
      {"setup.exe", "setup.exe"},
      {"my file.tar.gz", "my file.tar.gz"},
      {"..\\..\\evil.bin", "evil.bin"},
      {"c:\\windows\\evil.bin", "evil.bin"},
      {"../up/evil.bin", "evil.bin"},
      {"c:evil.bin", "evil.bin"},
      {"dir\\..\\evil.bin", "evil.bin"},
      {"..evil", "..evil"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"dir\\..", std::nullopt},
      {"c:", std::nullopt},
      {"dir/", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_rebuilt_name(c.name), c.safe) << c.name;
}

// Each number from 1 up has exactly one accepted spelling: set.01 is too short, set.0001 has a
// needless zero, and 000 is no file's number.
TEST(IsSplitFileNameOf, MatchesTheNamesTheJoinLooksFor) {
  const struct {
    std::string name;
    std::string base;
    bool member;
  } cases[] = {
      {"set.001", "set", true},       {"set.999", "set", true},    {"set.1000", "set", true},
      {"notes..002", "notes.", true}, {".004", "", true},          {"set.000", "set", false},
      {"set.01", "set", false},       {"set.0001", "set", false},  {"set.00a", "set", false},
      {"set.bin", "set", false},      {"other.001", "set", false}, {"set.001.bak", "set", false},
      {"set", "set", false},          {"set.", "set", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_file_number(c.name, c.base).has_value(), c.member) << c.name << " / " << c.base;
}

}  // namespace
