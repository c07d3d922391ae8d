// What the tool refuses: the split's own checks (status 1, the window's
// message) and command lines it cannot carry out (status 2). Nothing is
// written in either case. Which sizes the split refuses is the engine's
// business and tested there; here each --size form is seen to reach the
// split as the size it names.

#include "tests/cli/cli_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

struct Refusal {
  const char* label;
  std::size_t bytes;
  std::string size;
  std::string line;  // the error box, as printed
};

// Names the case in failure messages.
void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.label;
}

const std::string kMegText = "Error!: Please enter a number in Meg from 1 to 999.";
const std::string kKbText =
    "Error!: Please enter a number in KB from 1 to 999. Use the Meg button for larger files.";

std::string too_small_text(const std::string& split_size) {
  return "Error!: File: 'data.bin' is only 1,000 bytes, and has to be at least " + split_size +
         " bytes.";
}

class SplitRefusalTest : public CliTest, public ::testing::WithParamInterface<Refusal> {};

// No --yes or --no: each check comes before the first question.
TEST_P(SplitRefusalTest, ShowsTheWindowsMessageAndWritesNothing) {
  const Refusal& refusal = GetParam();
  write_random_file("c:\\src\\data.bin", refusal.bytes);
  const CliRun run = cli({"split", "data.bin", "--to", "../out", "--size", refusal.size});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(said(run.err, refusal.line)) << run.err;
  EXPECT_TRUE(list_dir("c:\\out").empty());
}

INSTANTIATE_TEST_SUITE_P(
    SizeForms, SplitRefusalTest,
    ::testing::Values(
        // Each form's split size shows in the refusal of a file too small for
        // it; letter case is ignored.
        Refusal{"too_small_for_2_88M", 1'000, "2.88M", too_small_text("2,915,278")},
        Refusal{"too_small_for_1_7M", 1'000, "1.7m", too_small_text("1,716,174")},
        Refusal{"too_small_for_1_44M", 1'000, "1.44M", too_small_text("1,457,614")},
        Refusal{"too_small_for_1_2M", 1'000, "1.2M", too_small_text("1,213,902")},
        Refusal{"too_small_for_720K", 1'000, "720k", too_small_text("730,062")},
        Refusal{"too_small_for_360K", 1'000, "360K", too_small_text("362,406")},
        Refusal{"too_small_for_meg", 1'000, "1MEG", too_small_text("1,024,000")},
        Refusal{"too_small_for_kb", 1'000, "1kb", too_small_text("1,024")},
        // The number goes to the split as typed: not a number, or a fraction
        // past 999, is the split's refusal with its own message, not a usage
        // error.
        Refusal{"meg_not_a_number", 3'000'000, "abcMEG", kMegText},
        Refusal{"kb_above_999", 3'000'000, "999.5KB", kKbText}),
    [](const auto& row) { return std::string(row.param.label); });

// Command lines that cannot be carried out as typed.
TEST_F(CliTest, UsageErrorsEndWithStatusTwoBeforeAnythingIsWritten) {
  write_random_file("c:\\src\\data.bin", 25'000);
  for (const char* name : {"data.001", "data.000", "data.01", "data.0001"})
    write_random_file(std::string("c:\\src\\") + name, 100);
  const std::string outside_file = (root_ / "outside.bin").string();
  std::ofstream(outside_file) << "not on any drive";
  const std::string outside_folder = root_.string();

  struct Usage {
    const char* label;
    std::vector<std::string> args;
    std::string says;  // part of what standard error says
  };
  const Usage cases[] = {
      {"no command", {}, "a command is required"},
      {"split without a file", {"split"}, "FILE is required"},
      {"size in no accepted form", {"split", "data.bin", "--size", "3M", "--yes"}, "--size takes"},
      {"size without a number", {"split", "data.bin", "--size", "MEG", "--yes"}, "--size takes"},
      {"yes and no together", {"split", "data.bin", "--yes", "--no"}, "--no"},
      {"file on no drive", {"split", outside_file, "--yes"}, "is on no mapped drive"},
      {"destination on no drive",
       {"split", "data.bin", "--to", outside_folder, "--yes"},
       "is on no mapped drive"},
      {"join of a file that is not a split file",
       {"join", "data.bin", "--yes"},
       "'data.bin' is not a split file (a name ending in .001, .002, ...)"},
      {"info of a file that is not a split file", {"info", "data.bin"}, "is not a split file"},
      {"number 000", {"info", "data.000"}, "is not a split file"},
      {"number of two digits", {"info", "data.01"}, "is not a split file"},
      {"number with a leading zero past three digits", {"info", "data.0001"}, "is not a split"},
      {"unknown option", {"join", "data.001", "--size", "1.44M"}, "unrecognized option '--size'"},
  };
  for (const Usage& usage : cases) {
    SCOPED_TRACE(usage.label);
    const CliRun run = cli(usage.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(usage.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_TRUE(list_dir("c:\\out").empty());
  EXPECT_EQ(list_dir("c:\\src"),
            (std::vector<std::string>{"data.000", "data.0001", "data.001", "data.01", "data.bin"}));
}

TEST_F(CliTest, HelpDescribesEachCommand) {
  struct Help {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  const Help cases[] = {
      {{"--help"}, {"split", "join", "info", "--version", "Exit status"}},
      {{"split", "--help"},
       {"parvix-cli split", "--to", "--size", "2.88M|1.7M|1.44M|1.2M|720K|360K|<n>MEG|<n>KB",
        "--raw", "--delete-source", "--yes", "--no", "--erase-floppy", "--log"}},
      {{"join", "--help"},
       {"parvix-cli join", "SPLIT_FILE", "--to", "--name", "--delete-pieces", "--yes", "--no",
        "--log"}},
      {{"info", "--help"}, {"parvix-cli info", "SPLIT_FILE", "--json"}},
  };
  for (const Help& help : cases) {
    SCOPED_TRACE(help.args.back());
    const CliRun run = cli(help.args);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& word : help.mentions)
      EXPECT_NE(run.out.find(word), std::string::npos) << word << " in\n" << run.out;
  }
}

}  // namespace
}  // namespace testing_support
