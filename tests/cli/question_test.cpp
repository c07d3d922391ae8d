// How questions are answered when standard input is not a terminal: by the
// flags, or not at all (status 2, nothing written); disk prompts are
// answered Cancel.

#include "tests/cli/cli_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {
namespace {

// 10KB is 10,240 bytes, and 25,000 bytes need two full files and one of 4,520. The text has two
// spaces before the 3, and the match depends on them.
const std::string kSplitQuestion =
    "Split files?: Do you want to create  3 split files of 10,240 bytes each?";

class QuestionTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Kept in memory so that a joined file can be compared with the original bytes.
    data_ = random_bytes(25'000, 5);
    write_file("c:\\src\\data.bin", data_);
  }

  // Runs the same three-file split each time, with the extra flags added at the end. The status is
  // not checked here; each caller must do that.
  CliRun split(std::vector<std::string> extra, const std::string& input = "",
               const std::string& to = "../out") {
    std::vector<std::string> args = {"split", "data.bin", "--to", to, "--size", "10KB"};
    args.insert(args.end(), extra.begin(), extra.end());
    return cli(args, input);
  }

  std::string data_;
};

TEST_F(QuestionTest, SplitQuestionIsAnsweredByTheFlagsOrEndsTheRunUnwritten) {
  struct Case {
    const char* label;
    std::vector<std::string> flags;
    int status;
    std::size_t files_written;
  };
  // The cases share c:\out, so --yes has to come last: its three files would break the zero counts
  // of the others and bring up the replace question instead.
  const Case cases[] = {
      {"no flag", {}, 2, 0},
      {"--no", {"--no"}, 1, 0},
      {"--yes", {"--yes"}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Lines on a standard input that is not a terminal answer nothing.
    const CliRun run = split(c.flags, "y\ny\n");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(said(run.err, kSplitQuestion)) << run.err;
    EXPECT_EQ(list_dir("c:\\out").size(), c.files_written);
  }
}

TEST_F(QuestionTest, UnansweredQuestionSaysWhichFlagsAnswerIt) {
  const CliRun run = split({});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(said(run.err,
                   "nobody can answer \"Split files?\" here: give --yes "
                   "or --no; nothing is written"))
      << run.err;
}

TEST_F(QuestionTest, YesAlsoAnswersReplaceThemForAnOldSetInTheWay) {
  // One piece more than the new set will have, so that data.004 is left over unless the split
  // removes it.
  for (const char* old : {"data.001", "data.002", "data.003", "data.004"})
    write_file(std::string("c:\\out\\") + old, "old piece");

  // Without a flag the run ends at the question, and the old set must survive it. The pieces are
  // then still there for the --yes run below.
  EXPECT_EQ(split({}).status, 2);
  EXPECT_EQ(read_file("c:\\out\\data.004"), "old piece");

  const CliRun run = split({"--yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(said(run.err,
                   "Split files?: Split files 'data.001' and on already exist in "
                   "'c:\\out'. Replace them?"))
      << run.err;
  // The stale fourth piece could not join with the new set.
  EXPECT_EQ(list_dir("c:\\out"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
}

TEST_F(QuestionTest, OverwriteQuestionKeepsTheOldFileUnlessAnsweredYes) {
  // Makes the set in c:\out that all three joins read.
  ASSERT_EQ(split({"--yes"}).status, 0);
  make_dir("c:\\back");
  struct Case {
    const char* label;
    std::vector<std::string> flags;
    int status;
    bool replaced;
  };
  const Case cases[] = {
      {"no flag", {}, 2, false},
      {"--no", {"--no"}, 1, false},
      {"--yes", {"--yes"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Written afresh for each case, so none depends on what the join before it left behind.
    write_file("c:\\back\\data.bin", "an older file, longer than nothing");
    std::vector<std::string> args = {"join", "data.001", "--to", arg("c:\\back")};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    // The third argument is the working folder, which is why data.001 is found in c:\out without a
    // path.
    const CliRun run = cli(args, "", "c:\\out");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(said(run.err,
                     "Overwrite file: File 'c:\\back\\data.bin' already exists. "
                     "Overwrite it? "))
        << run.err;
    // With --yes the result must equal the original bytes exactly; a leftover of the old text
    // would fail here.
    EXPECT_EQ(read_file("c:\\back\\data.bin"),
              c.replaced ? data_ : "an older file, longer than nothing");
  }
}

TEST_F(QuestionTest, RawJoinWithoutAUsableNameEndsBeforeWritingAnything) {
  ASSERT_EQ(split({"--yes", "--raw"}).status, 0);
  make_dir("c:\\back");
  struct Case {
    const char* label;
    std::vector<std::string> flags;
    std::string says;
  };
  const Case cases[] = {
      {"no --name",
       {},
       "the join needs a name for the file it rebuilds: give --name "
       "NAME; nothing is written"},
      {"a name that names no file",
       {"--name", ".."},
       "the name '..' cannot name the rebuilt file; nothing is written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // --yes is given in both cases to show that it answers yes-or-no questions but cannot supply a
    // name.
    std::vector<std::string> args = {"join", "data.001", "--to", arg("c:\\back"), "--yes"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    // The typed name is not taken either: input that is not a terminal answers no text question,
    // so the run ends with status 2.
    const CliRun run = cli(args, "typed.bin\n", "c:\\out");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(said(run.err, "Original Filename: Enter the original filename: ")) << run.err;
    EXPECT_TRUE(said(run.err, c.says)) << run.err;
    EXPECT_TRUE(list_dir("c:\\back").empty());
  }
  // Neither join added or removed anything beside its source; data.bat comes from the --raw split.
  EXPECT_EQ(list_dir("c:\\out"),
            (std::vector<std::string>{"data.001", "data.002", "data.003", "data.bat"}));
}

// A floppy destination or source is the root of drive a:.
TEST_F(QuestionTest, DiskPromptsAreAnsweredCancel) {
  const auto floppy = add_drive('a');
  // --yes accepts the question about three disks but not the request to insert the next one. That
  // prompt gets Cancel, so the run ends with status 1, not the 2 of an unanswered question, and
  // data.001 stays on the first disk.
  const CliRun split_run = split({"--yes"}, "", floppy.string());
  EXPECT_EQ(split_run.status, 1) << split_run.err;
  EXPECT_TRUE(said(split_run.err, "Split files?: You will need  3 formatted disks. Continue?"));
  EXPECT_TRUE(said(split_run.err, "Insert New Disk: Please insert next disk in drive 'a:\\'"));
  EXPECT_TRUE(said(split_run.err, "ERROR: Split Operation Canceled."));
  EXPECT_EQ(list_dir("a:\\"), (std::vector<std::string>{"data.001"}));

  // The first disk of the set, joined from the floppy.
  make_dir("c:\\back");
  // Reads the data.001 that the cancelled split left on the floppy. data.002 is not there, so the
  // join has to ask for the next disk.
  const CliRun join_run = run_cli({"join", "data.001", "--to", arg("c:\\back")}, floppy);
  EXPECT_EQ(join_run.status, 1) << join_run.err;
  EXPECT_TRUE(said(join_run.err, "Insert Next Disk: Please insert next disk in drive 'a:\\'"));
  EXPECT_TRUE(said(join_run.err, "ERROR: Join Operation Canceled."));
}

// A floppy set without its first split file, its recovery data there: the
// question for the last disk is a disk prompt too, and Cancel ends the join.
TEST_F(QuestionTest, TheLastDiskQuestionIsAnsweredCancel) {
  const auto floppy = add_drive('a');
  // The set is made on c: first, because a split straight to the floppy would stop at its first
  // disk prompt.
  ASSERT_EQ(split({"--yes", "--recovery", "1"}).status, 0);
  // Copies everything but data.001, so the join starts from data.002 with the first piece missing
  // and the recovery files beside it.
  for (const auto& name : list_dir("c:\\out"))
    if (name != "data.001") std::filesystem::copy_file(host("c:\\out\\" + name), floppy / name);
  make_dir("c:\\back");
  const CliRun run = run_cli({"join", "data.002", "--to", arg("c:\\back")}, floppy);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(said(run.err,
                   "Insert Last Disk: If the set has recovery data, insert its last disk (with "
                   "data.par2) in drive 'a:\\' to rebuild data.001 from it."))
      << run.err;
  // That phrase belongs to questions that end with status 2; a disk prompt must not take that
  // path.
  EXPECT_FALSE(run.err.find("nobody can answer") != std::string::npos) << run.err;
  EXPECT_TRUE(list_dir("c:\\back").empty());
}

}  // namespace
}  // namespace testing_support
