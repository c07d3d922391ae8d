// A <base>.bat beside a set is replaced or removed only when it is a rejoin
// batch file this program wrote, or when the question answered named it.

#include "engine/set/set_files.h"
#include "formats/set_format.h"
#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Reply;

// A rejoin batch file as an earlier raw split of data.txt wrote it.
std::string our_batch_file() {
  // The lines name data.txt, while the test below splits data.bin, so this old batch file can be
  // told from a new one by its content.
  std::string text;
  for (const auto& line : formats::rejoin_batch_lines("data", "data.txt", 3)) text += line + "\r\n";
  return text;
}

constexpr const char* kBatch = "c:\\dest\\data.bat";
// Someone else's, longer than the lines every batch file of ours begins with.
constexpr const char* kForeign =
    "@echo off\r\necho.\r\necho Installing the other program, please wait a moment:\r\nstart "
    "setup.exe\r\n";
// The boxes are compared as whole texts, so these must match the questions to the letter, paths
// and quotes included.
constexpr const char* kReplaceSet =
    "Split files 'data.001' and on already exist in 'c:\\dest'. Replace them?";
constexpr const char* kReplaceBatch = "File 'c:\\dest\\data.bat' already exists. Replace it?";

// One starting state of c:\dest, the answers given, and what must be there afterwards. REPLIES and
// QUESTIONS run in step: the nth reply answers the nth box.
struct BatchCase {
  const char* name;
  bool raw;
  bool old_set;  // data.001 and data.002 of an older set lie there
  bool ours;     // data.bat is one this program wrote, else someone else's
  std::vector<Reply> replies;
  std::vector<std::string> questions;  // texts of the boxes, the final one included
  // kKept means the same bytes as before, kRemoved no file at all, kNewBatch a rejoin batch file
  // that differs from the old one.
  enum { kKept, kRemoved, kNewBatch } batch_after;
  bool written;  // the new set was written
};

class BatchFileBesideTheSet : public testing_support::EngineTest,
                              public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchFileBesideTheSet, IsTouchedOnlyWhenOursOrNamed) {
  const BatchCase& c = GetParam();
  window.size = ui::SizeOption::kKb;
  window.size_box = "1";
  window.raw_split = c.raw;
  // At 1 KB a piece, 2,000 bytes make two split files, with 1,024 and 976 bytes of data.
  const std::string source = testing_support::random_bytes(2000, 3);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  // The older set has as many split files as the new one, so a finished split replaces both.
  if (c.old_set) {
    write_file("c:\\dest\\data.001", "old one");
    write_file("c:\\dest\\data.002", "old two");
  }
  // Kept for the checks at the end, which compare the batch file with what lay there before the
  // run.
  const std::string batch_before = c.ours ? our_batch_file() : kForeign;
  write_file(kBatch, batch_before);
  dialogs.script(c.replies);

  go();

  // The whole list is compared, so a question too many, one missing or one out of order fails the
  // case.
  EXPECT_EQ(dialogs.texts(), c.questions);
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
  switch (c.batch_after) {
    case BatchCase::kKept:
      EXPECT_EQ(read_file(kBatch), batch_before);
      break;
    case BatchCase::kRemoved:
      EXPECT_FALSE(exists(kBatch));
      break;
    case BatchCase::kNewBatch:
      // The start alone would also fit the old batch file of ours. The second check rules that
      // out, as the old one names data.txt and the new one data.bin.
      EXPECT_TRUE(formats::is_rejoin_batch_start(read_file(kBatch)));
      EXPECT_NE(read_file(kBatch), batch_before);
      break;
  }
  // The second split file is measured because it carries no header record: it is 976 bytes long in
  // a raw split and in one with a header alike.
  if (c.written) {
    EXPECT_EQ(read_file("c:\\dest\\data.002").size(), 2000u - 1024u);
  } else if (c.old_set) {
    // Answering no must leave the older set as it was, even when the question about replacing that
    // set had already been answered yes.
    EXPECT_EQ(read_file("c:\\dest\\data.001"), "old one");
  } else {
    // With no older set there, a refused split must not have begun its first split file.
    EXPECT_FALSE(exists("c:\\dest\\data.001"));
  }
}

// The double space comes from the number's own leading space, which also opens the final text in
// kDone.
const std::string kCount = "Do you want to create  2 split files of 1,024 bytes each?";
const std::string kDone = " 2 files were created in \"c:\\dest\"";
// For the 50 KB splits further down: 50 x 1,024 is 51,200, and 150,000 bytes fill two such pieces
// and leave 47,600 for a third.
const std::string kCount3 = "Do you want to create  3 split files of 51,200 bytes each?";

// A split with a header removes the batch file only when it replaces an older set and the file is
// ours; it asks nothing about it. A raw split needs that name for its own batch file, so it asks
// before replacing someone else's, after the question about the older set if there is one. A no to
// the batch question ends the run before anything is written.
INSTANTIATE_TEST_SUITE_P(Cases, BatchFileBesideTheSet,
                         ::testing::Values(BatchCase{"HeaderSplitKeepsSomeoneElses",
                                                     false,
                                                     true,
                                                     false,
                                                     {Reply::yes(), Reply::yes(), Reply::ok()},
                                                     {kCount, kReplaceSet, kDone},
                                                     BatchCase::kKept,
                                                     true},
                                           BatchCase{"HeaderSplitRemovesOurs",
                                                     false,
                                                     true,
                                                     true,
                                                     {Reply::yes(), Reply::yes(), Reply::ok()},
                                                     {kCount, kReplaceSet, kDone},
                                                     BatchCase::kRemoved,
                                                     true},
                                           BatchCase{"HeaderSplitWithoutOldSetLeavesIt",
                                                     false,
                                                     false,
                                                     true,
                                                     {Reply::yes(), Reply::ok()},
                                                     {kCount, kDone},
                                                     BatchCase::kKept,
                                                     true},
                                           BatchCase{"RawSplitAsksBeforeReplacingSomeoneElses",
                                                     true,
                                                     false,
                                                     false,
                                                     {Reply::yes(), Reply::yes(), Reply::ok()},
                                                     {kCount, kReplaceBatch, kDone},
                                                     BatchCase::kNewBatch,
                                                     true},
                                           BatchCase{"RawSplitNoKeepsSomeoneElsesAndWritesNothing",
                                                     true,
                                                     false,
                                                     false,
                                                     {Reply::yes(), Reply::no()},
                                                     {kCount, kReplaceBatch},
                                                     BatchCase::kKept,
                                                     false},
                                           BatchCase{"RawSplitOverOldSetStillAsks",
                                                     true,
                                                     true,
                                                     false,
                                                     {Reply::yes(), Reply::yes(), Reply::no()},
                                                     {kCount, kReplaceSet, kReplaceBatch},
                                                     BatchCase::kKept,
                                                     false},
                                           BatchCase{"RawSplitReplacesOursWithoutAsking",
                                                     true,
                                                     false,
                                                     true,
                                                     {Reply::yes(), Reply::ok()},
                                                     {kCount, kDone},
                                                     BatchCase::kNewBatch,
                                                     true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A raw split over an older raw set (five split files and its batch file):
// data.bat seals a finished set. No batch file stands beside a split file
// while it is opened, written or closed, so a run stopped, failed or killed
// at any of those moments leaves no old seal on new split files.
struct SealCase {
  const char* name;
  // kStop ends the run by way of the user's stop, kDiskFull by a failing write, and kNone lets it
  // finish.
  enum { kNone, kStop, kDiskFull } in_second;  // what happens in split file 2
  // Empty for a stopped run, which shows no closing box.
  std::vector<std::string> boxes_after_the_questions;
};

class RawSplitSeal : public testing_support::EngineTest,
                     public ::testing::WithParamInterface<SealCase> {};

// Builds the text with data.bin, the name of the source split here, so that the result can be
// compared exactly with the batch file a finished run writes.
std::string batch_text(int piece_count) {
  std::string text;
  for (const auto& line : formats::rejoin_batch_lines("data", "data.bin", piece_count))
    text += line + "\r\n";
  return text;
}

TEST_P(RawSplitSeal, NoBatchFileStandsBesideSplitFilesBeingWritten) {
  const SealCase& c = GetParam();
  // Room of 2 to the 40th bytes on each drive keeps the real disk's free space out of the test.
  platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
  window.size = ui::SizeOption::kKb;
  window.size_box = "50";
  window.raw_split = true;
  const std::string source = testing_support::random_bytes(150'000, 4);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  // Five old split files against three new ones: the set being replaced is longer than the one
  // written over it.
  for (int piece = 1; piece <= 5; ++piece)
    write_file(engine::split_file_path("c:\\dest", "data", piece), "old split file");
  write_file(kBatch, batch_text(5));
  // Whether data.bat stands there as each split file is opened and closed.
  std::vector<bool> batch_seen;
  // Hooks the first three opens and closes on channel 2, where split files are written. That gives
  // six moments, two for each new split file.
  for (int nth = 1; nth <= 3; ++nth)
    for (const auto op : {platform::FaultOp::kOpen, platform::FaultOp::kClose})
      testing_support::inject_action(
          op, nth,
          [this, &c, &batch_seen, nth, op] {
            // Recorded before the early return, so that each hooked moment leaves an entry
            // whatever the case does next.
            batch_seen.push_back(exists(kBatch));
            // The trouble is set up only as the second split file is opened. Set up before go(),
            // it would strike in the first one.
            if (nth != 2 || op != platform::FaultOp::kOpen) return;
            // The stop is raised at the next yield, so the run is interrupted while it copies the
            // second split file.
            if (c.in_second == SealCase::kStop) dialogs.on_yield = [this] { dialogs.stop = true; };
            if (c.in_second == SealCase::kDiskFull)
              testing_support::inject_fault(platform::FaultOp::kWriteBlock, 1, ENOSPC, 2);
          },
          2);
  // The two yes replies answer the count and the replacement of the old set. The old batch file is
  // ours, so no third question comes; each box after that gets an ok.
  std::vector<Reply> replies = {Reply::yes(), Reply::yes()};
  for (std::size_t i = 0; i < c.boxes_after_the_questions.size(); ++i)
    replies.push_back(Reply::ok());
  dialogs.script(replies);

  go();

  std::vector<std::string> expected = {kCount3, kReplaceSet};
  expected.insert(expected.end(), c.boxes_after_the_questions.begin(),
                  c.boxes_after_the_questions.end());
  EXPECT_EQ(dialogs.texts(), expected);
  // A run that breaks off in the second split file has at least passed the first one's open and
  // close and the second's open. Fewer entries would leave the next check with too little to
  // prove.
  ASSERT_GE(batch_seen.size(), 3u);  // the first split file and the second's open
  // The old batch file must therefore be gone before the first split file is opened, and the new
  // one must not appear until the last is closed.
  EXPECT_EQ(std::count(batch_seen.begin(), batch_seen.end(), true), 0);
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
  if (c.in_second == SealCase::kNone) {
    // Three split files, each opened and closed once.
    EXPECT_EQ(batch_seen.size(), 6u);
    EXPECT_EQ(read_file(kBatch), batch_text(3));
  } else {
    // The old batch file was removed at the start, and a run that did not finish must not write a
    // new one.
    EXPECT_FALSE(exists(kBatch));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RawSplitSeal,
    ::testing::Values(
        SealCase{"Finished", SealCase::kNone, {" 3 files were created in \"c:\\dest\""}},
        SealCase{"StoppedInTheSecondSplitFile", SealCase::kStop, {}},
        SealCase{"DiskFullInTheSecondSplitFile", SealCase::kDiskFull, {"Error # 61 : Disk full."}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
