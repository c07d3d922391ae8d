// What parvix-cli says on standard error, as a Linux tool says it: every line
// behind "parvix-cli: ", usage errors that name what was not understood
// (exit 2), an input that cannot be opened as "cannot open" (exit 1), speeds
// in ISO units; --version and --help leave nothing behind.

#include "app/cli/terminal.h"
#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <stdlib.h>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Ends the usage errors that point to the general help. A known command that only lacks its FILE
// points to its own help instead, so that row spells its text out.
const std::string kTryHelp = "parvix-cli: Try 'parvix-cli --help' for more information.\n";

TEST_F(CliTest, MessageTable) {
  write_random_file("c:\\src\\data.bin", 3000);
  write_random_file("c:\\src\\data.001", 100);
  make_dir("c:\\src\\folder");
  make_dir("c:\\src\\folder.001");
  // The byte 0xFF never occurs in UTF-8, so this name cannot be valid whatever surrounds it. The
  // file does exist, so the refusal is about its name and not about a missing input.
  const std::string not_utf8 =
      "bad\xff"
      "name.bin";
  write_random_file("c:\\src\\" + not_utf8, 3000);

  struct Row {
    const char* label;
    std::vector<std::string> args;
    // Compared as a whole, so one extra line, such as a question or a second error, fails the row.
    std::string err;  // all of standard error
    int status;
  };
  const Row rows[] = {
      {"no command",
       {},
       "parvix-cli: a command is required: split, join, info or repair\n" + kTryHelp,
       2},
      {"unknown option", {"--bogus"}, "parvix-cli: unrecognized option '--bogus'\n" + kTryHelp, 2},
      {"unknown command",
       {"frob", "data.bin"},
       "parvix-cli: unknown command 'frob'\n" + kTryHelp,
       2},
      {"unknown option of a command",
       {"split", "-x"},
       "parvix-cli: unrecognized option '-x'\n" + kTryHelp,
       2},
      {"unknown option with a value",
       {"split", "data.bin", "--bogus=1", "--yes"},
       "parvix-cli: unrecognized option '--bogus'\n" + kTryHelp,
       2},
      {"another command's option",
       {"join", "data.001", "--size", "1.44M"},
       "parvix-cli: unrecognized option '--size'\n" + kTryHelp,
       2},
      {"command without its file",
       {"split"},
       "parvix-cli: FILE is required\n"
       "parvix-cli: Try 'parvix-cli split --help' for more information.\n",
       2},
      {"missing input",
       {"split", "nofile.bin", "--yes"},
       "parvix-cli: cannot open 'nofile.bin': No such file or directory\n",
       1},
      {"missing split file",
       {"info", "nofile.003"},
       "parvix-cli: cannot open 'nofile.003': No such file or directory\n",
       1},
      {"missing split file to join",
       {"join", "../src/nofile.001", "--yes"},
       "parvix-cli: cannot open '../src/nofile.001': No such file or directory\n",
       1},
      {"a folder to split",
       {"split", "folder", "--yes"},
       "parvix-cli: cannot open 'folder': Is a directory\n",
       1},
      {"a folder to join",
       {"join", "folder.001", "--yes"},
       "parvix-cli: cannot open 'folder.001': Is a directory\n",
       1},
      {"a name the header record cannot give back",
       {"split", not_utf8, "--to", "../out", "--yes"},
       "parvix-cli: cannot split '" + not_utf8 +
           "': its name is not UTF-8, and the header record could not give it back byte for "
           "byte; rename it\n",
       1},
  };
  // The rows share one set of folders. That works because each run is expected to fail without
  // writing; the check after the loop covers c:\out for all of them together.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const CliRun run = cli(row.args);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.status, row.status);
    // Errors belong on standard error alone, so a pipe reading the tool's output gets nothing from
    // a failed run.
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(list_dir("c:\\out").empty());
}

// A file the user may not read: root reads every file, so only without root.
TEST_F(CliTest, UnreadableInputCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_random_file("c:\\src\\secret.bin", 100);
  // Mode 0 takes the read permission from the owner too, and the user running the test owns the
  // file.
  ASSERT_EQ(::chmod(host("c:\\src\\secret.bin").c_str(), 0), 0);
  const CliRun run = cli({"split", "secret.bin", "--yes"});
  EXPECT_EQ(run.err, "parvix-cli: cannot open 'secret.bin': Permission denied\n");
  EXPECT_EQ(run.status, 1);
}

// A whole run's boxes, questions and notes, each line behind the tool's name.
TEST_F(CliTest, EveryLineOnStandardErrorNamesTheTool) {
  write_random_file("c:\\src\\data.bin", 25'000);
  make_dir("c:\\back");
  // The "y" comes from a standard input that is not a terminal and so answers nothing. This run
  // writes no split files, which leaves c:\out empty for the next one: that split is asked about
  // new files, not about replacing old ones.
  const CliRun split =
      cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--checksum", "--log"}, "y\n");
  ASSERT_EQ(split.status, 2) << split.err;  // nobody could answer "Split files?"
  const CliRun split_yes = cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes"});
  const CliRun join = cli({"join", "../out/data.002", "--to", "../back", "--yes"});
  // The join before it has already made data.bin in c:\back, so this one meets the overwrite
  // question and --no declines it. Only its messages matter here, so its status is not checked.
  const CliRun again = cli({"join", "../out/data.001", "--to", "../back", "--no"});
  for (const CliRun* run : {&split, &split_yes, &join, &again}) {
    // A silent run would pass the loop below without a single line being tested.
    ASSERT_FALSE(run->err.empty());
    for (const auto& line : lines_of(run->err))
      EXPECT_TRUE(line.starts_with("parvix-cli: ")) << "'" << line << "' in\n" << run->err;
  }
  EXPECT_TRUE(said(split_yes.err, "Split Finished:  3 files were created in \"c:\\out\""))
      << split_yes.err;
  EXPECT_TRUE(said(join.err, "Join Finished: File \"data.bin\" was created in \"c:\\back\""))
      << join.err;
}

TEST(ToolLines, EachLineOfATextGetsTheName) {
  // The text comes without a final newline and gets one. An empty text still makes one line, the
  // bare prefix with its space.
  EXPECT_EQ(cli::tool_lines("Split Finished: done"), "parvix-cli: Split Finished: done\n");
  EXPECT_EQ(cli::tool_lines("two\nlines"), "parvix-cli: two\nparvix-cli: lines\n");
  EXPECT_EQ(cli::tool_lines(""), "parvix-cli: \n");
}

// Units step by 1000, not 1024. Below 1000 the fraction is dropped, so 999.9 reads 999; from there
// on the value is rounded to one decimal. 999,949 gives 999.949, shown as 999.9 kB/s, while
// 999,950 would round to 1000.0 and therefore moves up to 1.0 MB/s.
TEST(HumanRate, IsoUnitsWithOneDecimal) {
  const struct {
    double rate;
    const char* text;
  } rows[] = {
      {0, "0 B/s"},
      {999.9, "999 B/s"},
      {1000, "1.0 kB/s"},
      {12'345, "12.3 kB/s"},
      {999'949, "999.9 kB/s"},
      {999'950, "1.0 MB/s"},  // not "1000.0 kB/s"
      {12'345'678, "12.3 MB/s"},
      {1'724'795'148, "1.7 GB/s"},
      {2.5e12, "2.5 TB/s"},
  };
  for (const auto& row : rows) EXPECT_EQ(cli::human_rate(row.rate), row.text) << row.rate;
}

// Without PARVIX_HOME the home is $XDG_CONFIG_HOME/parvix; asking for the
// version or the help makes nothing there, a run makes the drive map.
class CliHomeTest : public CliTest {
 protected:
  void SetUp() override {
    // The base class sets up first, so the values saved here, and put back later, are those in
    // force once the fixture is ready.
    CliTest::SetUp();
    for (const char* name : kNames) {
      const char* value = getenv(name);
      // getenv gives null for an unset variable, which a std::string cannot be built from. nullopt
      // keeps "unset" apart from "set to empty", and the copy stays valid when setenv later
      // changes the variable.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // The loop runs over what was saved, not over kNames, so a SetUp that stopped early does not
    // make it unset a variable it never recorded. The base class is torn down last, with its own
    // environment back in place.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
    CliTest::TearDown();
  }
  // The environment of a user who never set PARVIX_HOME.
  void leave_parvix_home_unset() {
    // XDG_CONFIG_HOME and HOME get two different folders, neither of which is created here.
    // Whichever one appears afterwards shows which variable the tool followed.
    unsetenv("PARVIX_HOME");
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("HOME", (root_ / "user").c_str(), 1);
  }

  // saved_[i] holds the value of kNames[i]; the two must keep the same order and length.
  static constexpr const char* kNames[] = {"PARVIX_HOME", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(CliHomeTest, VersionAndHelpMakeNothingARunUsesXdgConfigHome) {
  write_random_file("c:\\src\\data.001", 100);
  const fs::path src = host("c:\\src");
  leave_parvix_home_unset();
  // The first element names its type because a range-for cannot deduce one from nested braces
  // alone.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"split", "--help"}}) {
    const CliRun run = run_cli(args, src);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
  }
  // Has to come before the info run, which makes the config folder.
  EXPECT_FALSE(fs::exists(root_ / "config"));
  EXPECT_FALSE(fs::exists(root_ / "user"));

  // data.001 is 100 random bytes, not a real split file, so the status is left unchecked: what
  // counts is that the command ran and printed something.
  const CliRun info = run_cli({"info", "data.001"}, src);
  EXPECT_FALSE(info.out.empty()) << info.err;
  // is_symlink looks at the link itself and does not follow it, so this holds wherever the link
  // leads.
  EXPECT_TRUE(fs::is_symlink(root_ / "config" / "parvix" / "drives" / "c:"));
  EXPECT_FALSE(fs::exists(root_ / "user"));
}

}  // namespace
}  // namespace testing_support
