// Every file action of a split failing once, with each kind of failure:
// the split ends as designed, and the source is deleted only when every
// split file is whole; nothing outside the destination folder changes.

#include "tests/hardening/fault_matrix_fixture.h"
#include "tests/hardening/tree_snapshot.h"

#include <string>
#include <vector>

namespace hardening {
namespace {

using platform::FaultOp;
using enum End;

constexpr const char* kSource = "c:\\src\\data.bin";
// 50,000 bytes at KB 20: split files of 20,480 + 20,480 + 9,040 data bytes,
// each 4 blocks and 480 single bytes, then 1 block and 4,040.
constexpr std::size_t kSourceSize = 50000;
constexpr const char* kHeader = "data.bin   50000/";

// Channel 1 holds the file being split, channel 2 the split file written.
// Block writes count the header record first. Ends: after a bad-disk error,
// after any other errno, after the destination folder went.
// A folder that goes during the last split file or later is found by the
// check before the source is deleted: the split finishes, says which split
// file is missing and keeps the source.
const std::vector<Action> kSplitActions = {
    // A source that did not open fails again at its length (52).
    {"OpenSource", FaultOp::kOpen, 1, 1, kErrorReset, kErrorReset, kErrorReset},
    // A length of 0 is refused as too small a file.
    {"SourceLength", FaultOp::kLength, 1, 1, kRefusedFull, kErrorReset, kErrorReset},
    {"OpenFirstSplitFile", FaultOp::kOpen, 2, 1, kErrorReset, kErrorReset, kErrorReset},
    {"OpenLastSplitFile", FaultOp::kOpen, 2, 3, kErrorReset, kErrorReset, kErrorReset},
    {"WriteHeader", FaultOp::kWriteBlock, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"WriteBlockOfSecondFile", FaultOp::kWriteBlock, 2, 7, kFinished, kErrorReset, kErrorReset},
    {"WriteLastBlock", FaultOp::kWriteBlock, 2, 10, kFinished, kErrorReset, kFinished},
    {"ReadFirstBlock", FaultOp::kReadBlock, 1, 1, kFinished, kErrorReset, kErrorReset},
    {"ReadLastBlock", FaultOp::kReadBlock, 1, 9, kFinished, kErrorReset, kFinished},
    {"ReadFirstByte", FaultOp::kReadByte, 1, 1, kFinished, kErrorReset, kErrorReset},
    {"ReadLastByte", FaultOp::kReadByte, 1, 5000, kFinished, kErrorReset, kFinished},
    {"WriteFirstByte", FaultOp::kWriteByte, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"WriteLastByte", FaultOp::kWriteByte, 2, 5000, kFinished, kErrorReset, kFinished},
    {"CloseFirstSplitFile", FaultOp::kClose, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"CloseLastSplitFile", FaultOp::kClose, 2, 3, kFinished, kErrorReset, kFinished},
    {"CloseSource", FaultOp::kClose, 1, 1, kFinished, kErrorReset, kFinished},
    {"DeleteSource", FaultOp::kDelete, platform::kAnyChannel, 1, kFinished, kErrorReset,
     kErrorReset},
    // A failed query counts as no room: refused on a hard disk.
    {"FreeSpaceFirst", FaultOp::kFreeSpace, platform::kAnyChannel, 1, kRefusedFull, kRefusedFull,
     kErrorReset},
    {"FreeSpaceLast", FaultOp::kFreeSpace, platform::kAnyChannel, 3, kRefusedFull, kRefusedFull,
     kErrorReset},
};

class SplitFaultMatrix : public FaultMatrixTest {
 protected:
  void SetUp() override {
    FaultMatrixTest::SetUp();
    source = testing_support::random_bytes(kSourceSize, 7);
    write_file(kSource, source);
    write_file("c:\\other\\keep.txt", "kept");
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";
    window.delete_orig = true;
  }

  // The data of the split files in the destination, header record removed.
  std::string data_of_set() const {
    std::string data;
    for (const char* name : {"\\data.001", "\\data.002", "\\data.003"}) {
      const std::string path = std::string(kDestination) + name;
      if (exists(path)) data += read_file(path);
    }
    return data.starts_with(kHeader) ? data.substr(std::string(kHeader).size()) : std::string();
  }

  std::string source;
};

TEST_P(SplitFaultMatrix, EndsAsDesignedAndLosesNoByte) {
  const Cell& cell = GetParam();
  const auto before = snapshot_tree(root_, host(kDestination));
  arm(cell);
  answer_everything();

  go();

  expect_failure_shown(cell);
  expect_end(cell, "Split Finished");
  if (exists(kSource)) {
    EXPECT_TRUE(read_file(kSource) == source) << "the source changed";
  } else {
    EXPECT_TRUE(data_of_set() == source) << "the source was deleted without a whole set";
    // A bad-disk error puts the set in doubt: the source stays.
    EXPECT_FALSE(is_bad_disk(cell.kind.failure)) << "deleted after a bad-disk error";
  }

  if (folder_removed && cell.expected_end() == kFinished) {
    EXPECT_EQ(dialogs.boxes.back().title, "Source File Kept") << dialogs.boxes.back().text;
  }

  const auto changes = compare_trees(before, snapshot_tree(root_, host(kDestination)));
  EXPECT_TRUE(changes.added.empty()) << changes.added.front();
  EXPECT_TRUE(changes.changed.empty()) << changes.changed.front();
  for (const auto& name : changes.removed) EXPECT_EQ(name, "c/src/data.bin");
}

INSTANTIATE_TEST_SUITE_P(EveryAction, SplitFaultMatrix,
                         ::testing::ValuesIn(cells_of(kSplitActions)),
                         [](const auto& row) { return cell_name(row.param); });

}  // namespace
}  // namespace hardening
