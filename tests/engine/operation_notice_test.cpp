// What a split or a join says beside its boxes: which file and step an error
// came from, a name stored shortened, and another run's claim on the file.

#include "platform/target_lock.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::FaultOp;
using testing_support::Reply;

// Shared start for the tests below: a 30,000-byte source, selected and ready to split at 20 KB.
// That makes two split files, with 20,480 and 9,520 bytes of data.
class OperationNotice : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";
    source = testing_support::random_bytes(30000, 9);
    write_file("c:\\src\\data.bin", source);
    select("data.bin");
  }
  void TearDown() override {
    // Faults go first, so that one still waiting to strike cannot hit the base fixture's own
    // clean-up or a later test.
    testing_support::clear_faults();
    EngineTest::TearDown();
  }

  std::string log_text() const { return read_file("c:\\wparvix95.log"); }

  // The bytes of c:\src\data.bin, kept to show afterwards that a failed or refused run left the
  // file alone and to build sets by hand for the joins.
  std::string source;
};

// One step of a split that is made to fail, with the two texts it must produce: the general error
// in the box and the notice naming the step and file.
struct StepCase {
  const char* name;
  FaultOp op;
  // In a split, channel 1 reads the source and channel 2 writes the split file. A deletion is
  // matched on whatever channel, hence kAnyChannel in its row.
  int channel;
  int errno_value;
  const char* box;     // the error box, as the design has it
  const char* notice;  // what the log and parvix-cli add
};

class ErrorNamesItsFile : public OperationNotice, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ErrorNamesItsFile, InTheLogAndTheNotice) {
  const StepCase& c = GetParam();
  // Without this the split would not reach the deletion that the DeleteSource row makes fail. The
  // other rows fail before it.
  window.delete_orig = true;
  start_logging();
  testing_support::inject_fault(c.op, 1, c.errno_value, c.channel);
  // One script serves all rows. It may hold more replies than a row uses, so this test does not
  // check that none are left.
  dialogs.script({Reply::yes(), Reply::ok(), Reply::ok(), Reply::ok()});

  go();

  std::vector<std::string> errors;
  // The question before the split is recorded in the same list, so error boxes are picked out by
  // their title.
  for (const auto& box : dialogs.boxes)
    if (box.title == "ERROR!") errors.push_back(box.text);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], c.box);
  EXPECT_EQ(notices, std::vector<std::string>{c.notice});
  // Searching for both lines as one text also proves that the notice follows the error directly,
  // with nothing logged between them.
  EXPECT_NE(log_text().find(std::string(c.box) + "\r\n" + c.notice + "\r\n"), std::string::npos)
      << log_text();
  // The source must survive each failure even though its deletion was asked for.
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

// The rows pair an errno value with the error number it is shown as: EISDIR 75, ENOSPC 61, EIO 57,
// EACCES 70. ENOSPC appears for the close as well as the write, since buffered data may reach the
// disk only when the file is closed.
INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorNamesItsFile,
    ::testing::Values(
        StepCase{"OpenSplitFile", FaultOp::kOpen, 2, EISDIR, "Error # 75 : Path/File access error.",
                 "Opening 'c:\\dest\\data.001' failed."},
        StepCase{"WriteSplitFile", FaultOp::kWriteBlock, 2, ENOSPC, "Error # 61 : Disk full.",
                 "Writing 'c:\\dest\\data.001' failed."},
        StepCase{"ReadSource", FaultOp::kReadByte, 1, EIO, "Error # 57 : Device I/O error.",
                 "Reading 'c:\\src\\data.bin' failed."},
        StepCase{"DeleteSource", FaultOp::kDelete, platform::kAnyChannel, EACCES,
                 "Error # 70 : Permission denied.", "Deleting 'c:\\src\\data.bin' failed."},
        StepCase{"CloseSplitFile", FaultOp::kClose, 2, ENOSPC, "Error # 61 : Disk full.",
                 "Closing 'c:\\dest\\data.001' failed."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OperationNotice, AJoinErrorNamesItsSplitFile) {
  // A set built by hand: the header record with name and full size, then the first 20,480 bytes.
  // The second split file is the bare remaining 9,520 bytes.
  write_file("c:\\src\\data.001", "data.bin   30000/" + source.substr(0, 20480));
  write_file("c:\\src\\data.002", source.substr(20480));
  select("data.001");
  window.split = false;
  // In a join, channel 2 carries the split file, so the first block read there is from data.001.
  testing_support::inject_fault(FaultOp::kReadBlock, 1, EACCES, 2);
  dialogs.script({Reply::ok()});

  go();

  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes[0].text, "Error # 70 : Permission denied.");
  EXPECT_EQ(notices, std::vector<std::string>{"Reading 'c:\\src\\data.001' failed."});
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

TEST_F(OperationNotice, AJoinDeletionErrorNamesTheSplitFile) {
  write_file("c:\\src\\data.001", "data.bin   30000/" + source.substr(0, 20480));
  write_file("c:\\src\\data.002", source.substr(20480));
  select("data.001");
  window.split = false;
  // Deletion is the step under test, so the join has to get through its copying first; the fault
  // then strikes the first file deleted.
  window.delete_split = true;
  testing_support::inject_fault(FaultOp::kDelete, 1, EACCES);
  dialogs.script({Reply::ok(), Reply::ok()});

  go();

  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes[0].text, "Error # 70 : Permission denied.");
  EXPECT_EQ(notices, std::vector<std::string>{"Deleting 'c:\\src\\data.001' failed."});
  // The split file is still there in full: its 20,480 data bytes plus the 17 of its header record.
  EXPECT_TRUE(read_file("c:\\src\\data.001").size() > 20480);
}

TEST_F(OperationNotice, AShortenedStoredNameIsSaid) {
  // The name is 250 characters long. With three spaces, the size 30000 and the closing slash its
  // record would take 259, so four characters are cut from the base and the extension is kept: 242
  // + 4 + 3 + 5 + 1 = 255.
  const std::string name = std::string(246, 'n') + ".bin";
  write_file("c:\\src\\" + name, source);
  select(name);
  start_logging();
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  const std::string said = "The name stored in 'c:\\dest\\" + std::string(246, 'n') +
                           ".001' was shortened to '" + std::string(242, 'n') +
                           ".bin' to fit its header record.";
  // Only the stored name is shortened. The split file itself keeps the full base of 246
  // characters.
  EXPECT_EQ(notices, std::vector<std::string>{said});
  EXPECT_NE(log_text().find(said + "\r\n"), std::string::npos);
  EXPECT_EQ(dialogs.boxes.back().title, "Split Finished");
}

TEST_F(OperationNotice, AWholeNameIsNotSaid) {
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  EXPECT_TRUE(notices.empty());
}

// Another run's claim on the set or the rebuilt file refuses this one at
// once: nothing asked, nothing written.
struct ClaimCase {
  const char* name;
  bool join;
  // The path the other run holds. A split is refused over its first split file, a join over the
  // file it rebuilds.
  const char* claimed;
  const char* refusal;  // "" when the run goes ahead
};

class ClaimedTarget : public OperationNotice, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimedTarget, RefusesASecondRun) {
  const ClaimCase& c = GetParam();
  if (c.join) {
    write_file("c:\\src\\data.001", "data.bin   30000/" + source.substr(0, 20480));
    write_file("c:\\src\\data.002", source.substr(20480));
    select("data.001");
    window.split = false;
  }
  // Listed before the claim is made, so the later comparison also shows that holding a claim adds
  // nothing to the folder.
  const auto before = list_dir("c:\\dest");
  // Stays in scope until the test ends, so the claim is held during the whole of go().
  platform::TargetLock other_run;
  ASSERT_TRUE(other_run.claim(c.claimed));
  // A refused run shows a single box to dismiss; one that goes ahead asks its question and then
  // reports the end.
  if (*c.refusal)
    dialogs.script({Reply::ok()});
  else
    dialogs.script({Reply::yes(), Reply::ok()});

  go();

  if (*c.refusal) {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.refusal);
    EXPECT_EQ(dialogs.boxes[0].style, 16);
    EXPECT_EQ(list_dir("c:\\dest"), before);
    EXPECT_TRUE(form.source_path.empty());  // the full end
  } else {
    EXPECT_FALSE(list_dir("c:\\dest").empty());
  }
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

// A claim covers the file, not its spelling: "c:\dest\.\data.001" blocks the same set, and the
// refusal shows the run's own form of the path. Another base name or another folder does not get
// in the way.
INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimedTarget,
    ::testing::Values(ClaimCase{"SameSet", false, "c:\\dest\\data.001",
                                "'c:\\dest\\data.001' is being written by another run of Parvix."},
                      ClaimCase{"SameSetByAnotherPath", false, "c:\\dest\\.\\data.001",
                                "'c:\\dest\\data.001' is being written by another run of Parvix."},
                      ClaimCase{"OtherSetInTheSameFolder", false, "c:\\dest\\other.001", ""},
                      ClaimCase{"SameNameInAnotherFolder", false, "c:\\src\\data.001", ""},
                      ClaimCase{"SameRebuiltFile", true, "c:\\dest\\data.bin",
                                "'c:\\dest\\data.bin' is being written by another run of Parvix."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OperationNotice, AClaimEndsWithItsRun) {
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  // A second lock can take the path only if go() gave up its claim on returning.
  platform::TargetLock next_run;
  EXPECT_TRUE(next_run.claim("c:\\dest\\data.001"));
}

}  // namespace
