// On a terminal: the questions no flag answers are asked there, and a
// progress line shows while data moves, on a terminal that takes control
// sequences (TERM set and not "dumb").

#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <stdlib.h>

namespace testing_support {
namespace {

// The fixture gives each test the same 25,000-byte source on c: and a TERM that takes control
// sequences. At 10,240 bytes to a split file two files hold at most 20,480 bytes, so a third is
// needed; the counts of 3 in the tests rest on this.
class TerminalTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    data_ = random_bytes(25'000, 9);
    write_file("c:\\src\\data.bin", data_);
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    if (const char* term = getenv("TERM")) saved_term_ = term;
    setenv("TERM", "xterm", 1);
  }
  void TearDown() override {
    // A TERM that was unset is unset again, not left empty: the environment belongs to the whole
    // process and would otherwise carry over into later tests.
    if (saved_term_)
      setenv("TERM", saved_term_->c_str(), 1);
    else
      unsetenv("TERM");
    CliTest::TearDown();
  }

  // Leaves out --yes, so the questions reach the terminal and TYPED must hold a line for each. A
  // test that needs another target passes its own --to in EXTRA, and the default ../out is then
  // not added.
  TerminalRun split(const std::string& typed, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"split", "data.bin", "--size", "10KB"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (std::find(extra.begin(), extra.end(), "--to") == extra.end())
      args.insert(args.end(), {"--to", "../out"});
    return cli_on_terminal(args, typed);
  }

  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::string data_;
  // Empty when TERM was not set at all, which differs from a TERM set to an empty string.
  std::optional<std::string> saved_term_;
};

TEST_F(TerminalTest, SplitQuestionIsAskedUntilAButtonIsNamed) {
  struct Case {
    const char* label;
    std::string typed;
    int status;
    std::size_t prompts;
    std::size_t files_written;
  };
  // In the last case "maybe" names no button, so the question comes a second time; "NO" then ends
  // the run with status 1 and no files, whatever its case.
  const Case cases[] = {
      {"yes", "y\n", 0, 1, 3},
      {"the default button, Yes", "\n", 0, 1, 3},
      {"no after a reply that names no button", "maybe\nNO\n", 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share c:\out. Without this the three files of a "yes" case would still be there
    // when the "no" case expects none.
    for (const auto& name : list_dir("c:\\out")) std::filesystem::remove(host("c:\\out\\" + name));
    const TerminalRun run = split(c.typed);
    EXPECT_EQ(run.status, c.status) << run.screen;
    EXPECT_NE(run.screen.find("Split files?: Do you want to create  3 split files of 10,240 "
                              "bytes each?"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(count(run.screen, "parvix-cli: Yes/No [Yes]? "), c.prompts) << run.screen;
    EXPECT_EQ(list_dir("c:\\out").size(), c.files_written);
  }
}

TEST_F(TerminalTest, ProgressLineShowsPiecePercentageAndRate) {
  const TerminalRun run = split("y\n");
  ASSERT_EQ(run.status, 0) << run.screen;
  // ESC [ K erases to the end of the line, so a shorter text leaves no tail of a longer one behind
  // it. Every split file must reach 100 %, the shorter last one as well.
  for (const std::string piece : {"1 of  3", "2 of  3", "3 of  3"})
    EXPECT_NE(run.screen.find("\x1b[Kparvix-cli: Writing file:  " + piece + "  100%  "),
              std::string::npos)
        << piece << " in\n"
        << run.screen;
  // The first block of a 10,240-byte split file is 49 % of it.
  EXPECT_NE(run.screen.find("\x1b[Kparvix-cli: Writing file:  1 of  3  49%"), std::string::npos)
      << run.screen;
  // The rate in ISO units with one decimal ("12.3 MB/s"), or whole bytes.
  EXPECT_TRUE(std::regex_search(run.screen, std::regex("%  ([0-9]+\\.[0-9] [kMGTPE]|[0-9]+ )B/s")))
      << run.screen;
  // The line is gone before the final box.
  EXPECT_NE(run.screen.find("\r\x1b[Kparvix-cli: Split Finished:  3 files were created"),
            std::string::npos)
      << run.screen;
}

// A terminal that takes no control sequences gets plain lines: no progress
// line, no bell, nothing but the boxes and the questions.
TEST_F(TerminalTest, DumbOrUnknownTerminalGetsNoControlSequences) {
  for (const char* term : {"dumb", ""}) {
    SCOPED_TRACE(term);
    for (const auto& name : list_dir("c:\\out")) std::filesystem::remove(host("c:\\out\\" + name));
    // Replaces the "xterm" from SetUp and must come before the split. TearDown puts the caller's
    // own value back.
    setenv("TERM", term, 1);
    const TerminalRun run = split("y\n");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find('\a'), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("Writing file:"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("parvix-cli: Split Finished:  3 files were created"),
              std::string::npos)
        << run.screen;
  }
}

TEST_F(TerminalTest, DiskPromptIsAskedAndOkGoesOn) {
  const auto floppy = add_drive('a');
  // --yes does not answer the disk prompts: three files go to a: and two prompts need a typed
  // reply, taken in small letters or capitals.
  const TerminalRun run = split("ok\nOK\n", {"--yes", "--to", floppy.string()});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(count(run.screen, "parvix-cli: OK/Cancel [OK]? "), 2u) << run.screen;
  EXPECT_EQ(list_dir("a:\\"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
}

// The raw split is made with plain cli and --yes, as only the join's question matters here. The
// empty first line is not taken as a name, so the prompt shows twice before "typed.bin" is
// accepted and names the joined file.
TEST_F(TerminalTest, RawJoinAsksForTheNameUntilOneIsTyped) {
  ASSERT_EQ(cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--raw", "--yes"}).status,
            0);
  make_dir("c:\\back");
  const TerminalRun run = run_cli_on_terminal({"join", "data.001", "--to", arg("c:\\back")},
                                              host("c:\\out"), "\ntyped.bin\n");
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(count(run.screen, "parvix-cli: Original Filename: Enter the original filename: "), 2u)
      << run.screen;
  EXPECT_EQ(read_file("c:\\back\\typed.bin"), data_);
}

}  // namespace
}  // namespace testing_support
