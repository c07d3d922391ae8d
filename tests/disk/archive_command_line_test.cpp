// The command line made from an archive template and a typed name: the text
// the log shows and the arguments the archiver receives.

#include "disk/archive_command_line.h"

#include "tests/support/temp_home.h"

#include <filesystem>
#include <stdlib.h>

namespace {

using Args = std::vector<std::string>;

// Runs in the test's own empty c: folder, so globs in templates match only
// what a test puts there.
class CommandLineTest : public testing_support::TempHome {};

TEST_F(CommandLineTest, NameGoesWhereTheFirstHashStands) {
  const struct {
    const char* command;
    const char* text;
    Args argv;
  } cases[] = {
      // The prompt's own example: two blanks on each side of the name.
      {"pkzip.exe -rp # *.*", "pkzip.exe -rp  a.zip  *.*", {"pkzip.exe", "-rp", "a.zip", "*.*"}},
      // No "#": the name and one closing blank are appended.
      {"zip -r", "zip -r a.zip ", {"zip", "-r", "a.zip"}},
      // Two "#": the second reaches the archiver unchanged.
      {"zip # x # y", "zip  a.zip  x # y", {"zip", "a.zip", "x", "#", "y"}},
      // A leading "#": the head is empty and the line starts with a blank.
      {"# -r .", " a.zip  -r .", {"a.zip", "-r", "."}},
      {"#", " a.zip ", {"a.zip"}},
      // A "#" inside a word still cuts the word.
      {"zip -r #.zip .", "zip -r  a.zip .zip .", {"zip", "-r", "a.zip", ".zip", "."}},
  };
  for (const auto& c : cases) {
    const auto line = disk::build_command_line(disk::split_template(c.command), "a.zip");
    EXPECT_EQ(line.text, c.text) << c.command;
    EXPECT_EQ(line.argv, c.argv) << c.command;
  }
}

TEST_F(CommandLineTest, TemplateWordsAreExpandedAsAShellWould) {
  setenv("PARVIX_TEST_WORD", "from env", 1);
  write_file("c:\\b.txt", "b");
  write_file("c:\\a.txt", "a");
  const struct {
    const char* command;
    Args argv;
  } cases[] = {
      {"zip -r # \"my folder\" 'x y'", {"zip", "-r", "N", "my folder", "x y"}},
      {"tar -cf # \"$PARVIX_TEST_WORD\"", {"tar", "-cf", "N", "from env"}},
      {"tar -cf # *.txt", {"tar", "-cf", "N", "a.txt", "b.txt"}},
      {"tar -cf # *.none", {"tar", "-cf", "N", "*.none"}},
      {"tar -cf # '*.txt'", {"tar", "-cf", "N", "*.txt"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(disk::build_command_line(disk::split_template(c.command), "N").argv, c.argv)
        << c.command;
  unsetenv("PARVIX_TEST_WORD");
}

TEST_F(CommandLineTest, TemplatesAShellWouldRunCommandsFromStartNothing) {
  const char* commands[] = {
      "zip -r # $(touch pwned)",
      "zip -r # `touch pwned`",
      "zip -r # . ; touch pwned",
      "zip -r # . | touch pwned",
      "zip -r # . > pwned",
      "$(touch pwned) #",
      "zip \"#\" .",  // the quote is cut by the name: bad quoting
  };
  for (const char* command : commands) {
    const auto line = disk::build_command_line(disk::split_template(command), "N");
    EXPECT_TRUE(line.argv.empty()) << command;
    EXPECT_FALSE(line.text.empty()) << command;  // still logged as built
  }
  EXPECT_EQ(list_dir("c:\\"), std::vector<std::string>{});
}

TEST_F(CommandLineTest, TheNameIsOneLiteralArgumentWhateverItHolds) {
  write_file("c:\\match.zip", "");
  setenv("PARVIX_TEST_WORD", "expanded", 1);
  const char* names[] = {
      "x; touch pwned",
      "$(touch pwned)",
      "`touch pwned`",
      "a b.zip",
      "  spaced  ",
      "*.zip",
      "'single'",
      "\"double\"",
      "~",
      "$PARVIX_TEST_WORD",
      "a|b&c>d<e",
      "-rf",
      "{a,b}",
      "tab\there",
      "#hash",
  };
  for (const char* name : names) {
    const auto line = disk::build_command_line(disk::split_template("tar -cf # ."), name);
    EXPECT_EQ(line.argv, (Args{"tar", "-cf", name, "."})) << name;
    EXPECT_EQ(line.text, std::string("tar -cf  ") + name + "  .") << name;
  }
  EXPECT_EQ(list_dir("c:\\"), std::vector<std::string>{"match.zip"});
  unsetenv("PARVIX_TEST_WORD");
}

}  // namespace
