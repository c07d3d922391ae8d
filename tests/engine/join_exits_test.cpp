// Every way a join ends, with the end sequence it takes and what it leaves
// on disk: the finish, each check, the answers that decline, failures, and
// split files that are missing or empty.

#include "platform/disk_free.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>

#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

// A header set in c:\src: data.bin, 15,000 bytes in pieces of 6,000, 6,000
// and 3,000.
class JoinExits : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    choose_join_with_room();
    data = random_bytes(15000, 11);
    write_file("c:\\src\\set.001", "data.bin   15000/" + data.substr(0, 6000));
    write_file("c:\\src\\set.002", data.substr(6000, 6000));
    write_file("c:\\src\\set.003", data.substr(12000));
    for (int n = 1; n <= 3; ++n) set_before[n] = read_file(piece(n));
    select("set.001");
  }

  static std::string piece(int n) { return "c:\\src\\set.00" + std::to_string(n); }

  void expect_split_files_unchanged() {
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(read_file(piece(n)), set_before[n]) << n;
  }

  // The final reset alone: the set stays selected.
  void expect_final_reset() const { EngineTest::expect_final_reset("c:\\src\\set.001"); }

  std::string data;
  std::string set_before[4];
};

TEST_F(JoinExits, Finished) {
  dialogs.script({Reply::ok()});
  go();
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_THAT(dialogs.texts(), ElementsAre("File \"data.bin\" was created in \"c:\\dest\""));
  // The hourglass while the join runs, the arrow from the end sequence.
  ASSERT_FALSE(dialogs.pointers.empty());
  EXPECT_EQ(dialogs.pointers.front(), ui::Pointer::kArrowHourglass);
  EXPECT_EQ(dialogs.pointers.back(), ui::Pointer::kArrow);
  expect_split_files_unchanged();
  expect_full_end();
}

TEST_F(JoinExits, NoFileSelected) {
  form.source_path.clear();
  dialogs.script({Reply::ok()});
  go();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("Please select a file to join.", 16, "Error!"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_full_end();
}

TEST_F(JoinExits, NotEnoughRoomForTheBytesStillMissing) {
  // After the first piece 9,000 bytes are missing.
  platform::set_free_space_source([](char) { return std::int64_t{8999}; });
  dialogs.script({Reply::ok()});
  go();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("Not enough disk space on drive: c:\\", 16, "Error!"));
  // What was joined so far goes: no partial file under any name.
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_split_files_unchanged();
  expect_final_reset();
}

TEST_F(JoinExits, OverwriteDeclined) {
  write_file("c:\\dest\\data.bin", "an older file");
  dialogs.script({Reply::no()});
  go();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("File 'c:\\dest\\data.bin' already exists. Overwrite it? ",
                                      292, "Overwrite file"));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), "an older file");
  expect_split_files_unchanged();
  expect_final_reset();
}

// A split file that is missing or empty is found before anything is written,
// and nothing is deleted even with deletion on: the first is found when it
// is opened, the later ones when the whole set is looked at.
struct Gap {
  int piece;
  bool empty;  // present but empty; otherwise missing
};

void PrintTo(const Gap& gap, std::ostream* os) {
  *os << (gap.empty ? "empty set.00" : "missing set.00") << gap.piece;
}

class JoinGaps : public JoinExits, public ::testing::WithParamInterface<Gap> {};

TEST_P(JoinGaps, EndWithNothingWrittenOrDeleted) {
  const Gap& gap = GetParam();
  std::filesystem::remove(host(piece(gap.piece)));
  if (gap.empty) write_file(piece(gap.piece), "");
  window.delete_split = true;
  dialogs.script({Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("Cannot open file: " + piece(gap.piece), 16, "File Error"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  // Nothing is created for a missing one, nothing deleted.
  EXPECT_EQ(exists(piece(gap.piece)), gap.empty);
  for (int n = 1; n <= 3; ++n) {
    if (n == gap.piece) continue;
    EXPECT_EQ(read_file(piece(n)), set_before[n]) << n;
  }
  expect_full_end();
}

INSTANTIATE_TEST_SUITE_P(MissingOrEmpty, JoinGaps,
                         ::testing::Values(Gap{1, false}, Gap{1, true}, Gap{2, false}, Gap{2, true},
                                           Gap{3, false}, Gap{3, true}),
                         [](const auto& row) {
                           return std::string(row.param.empty ? "Empty" : "Missing") +
                                  std::to_string(row.param.piece);
                         });

TEST_F(JoinExits, AFailureOtherThanABadDiskEndsWithTheFinalReset) {
  // The second block written to the rebuilt file finds the disk full.
  testing_support::inject_fault(platform::FaultOp::kWriteBlock, 2, ENOSPC, 1);
  window.delete_split = true;
  dialogs.script({Reply::ok(), Reply::ok()});
  go();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("Error # 61 : Disk full.", 16, "ERROR!"));
  EXPECT_EQ(dialogs.beeps, 1);
  // The first piece was copied and deleted; the failing one stays, and the
  // data of the first is kept under the hidden name the warning gives.
  EXPECT_THAT(list_dir("c:\\src"), ElementsAre("set.002", "set.003"));
  // The data, and the record of it for a join run again (".set.parvix-join").
  const auto kept = list_dir("c:\\dest");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1], ".set.parvix-join");
  EXPECT_EQ(dialogs.boxes[1].title, "Warning");
  EXPECT_NE(dialogs.boxes[1].text.find("'c:\\dest\\" + kept[0] + "'"), std::string::npos);
  EXPECT_EQ(read_file("c:\\dest\\" + kept[0]), data.substr(0, 6000));
  expect_final_reset();
}

TEST_F(JoinExits, ASplitFileThatCannotBeDeletedEndsTheJoinAndLosesNothing) {
  // A read-only source folder: the first deletion is refused.
  testing_support::inject_fault(platform::FaultOp::kDelete, 1, EACCES);
  window.delete_split = true;
  dialogs.script({Reply::ok()});
  go();
  EXPECT_THAT(dialogs.texts(), ElementsAre("Error # 70 : Permission denied."));
  expect_split_files_unchanged();
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_final_reset();
}

TEST_F(JoinExits, ABadDiskGoesOnButDeletesNoSplitFile) {
  // The first block read from the first piece fails: it arrives as zeros at
  // its own place, and every later byte keeps its offset.
  testing_support::inject_fault(platform::FaultOp::kReadBlock, 1, EIO, 2);
  window.delete_split = true;
  dialogs.script({Reply::ok(), Reply::ok(), Reply::ok()});
  go();
  EXPECT_THAT(dialogs.texts(),
              ElementsAre("Error # 57 : Device I/O error.",
                          "The disk had I/O errors and is bad.  If its a floppy disk, format it "
                          "and try again.",
                          "File \"data.bin\" was created in \"c:\\dest\""));
  std::string expected = data;
  expected.replace(0, 5000, std::string(5000, '\0'));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), expected);
  expect_split_files_unchanged();
  expect_full_end();
}

TEST_F(JoinExits, AnUnwritableDestinationEndsBeforeAnythingIsCopied) {
  testing_support::inject_fault(platform::FaultOp::kOpen, 1, EACCES, 1);
  dialogs.script({Reply::ok()});
  go();
  EXPECT_THAT(dialogs.texts(), ElementsAre("Error # 70 : Permission denied."));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_split_files_unchanged();
  expect_final_reset();
}

}  // namespace
