// Every file action of a join failing once, with each kind of failure: the
// join ends as designed, and a split file is deleted only when its bytes are
// in a rebuilt file that stays; nothing outside the destination folder
// changes but the deletion of joined split files.

#include "tests/hardening/fault_matrix_fixture.h"
#include "tests/hardening/tree_snapshot.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace hardening {
namespace {

using platform::FaultOp;
using enum End;

constexpr const char* kRebuilt = "c:\\dest\\data.bin";
constexpr const char* kHeader = "data.bin   50000/";
constexpr std::size_t kOriginalSize = 50000;

// The set as a split at KB 20 writes it: data of 20,480 + 20,480 + 9,040.
struct Piece {
  const char* path;
  std::size_t offset;  // of its data in the rebuilt file
  std::size_t length;
};
constexpr Piece kPieces[] = {
    {"c:\\set\\data.001", 0, 20480},
    {"c:\\set\\data.002", 20480, 20480},
    {"c:\\set\\data.003", 40960, 9040},
};

// Channel 2 holds the split file read, channel 1 the rebuilt file. Byte
// reads count the 17 bytes of the header record first; each split file then
// gives 4 blocks and 480 single bytes, the last 1 block and 4,040.
const std::vector<Action> kJoinActions = {
    // Before the header is read nothing is missing yet: the join goes on.
    {"FreeSpaceFirst", FaultOp::kFreeSpace, platform::kAnyChannel, 1, kFinished, kFinished,
     kErrorReset},
    {"FreeSpaceSecond", FaultOp::kFreeSpace, platform::kAnyChannel, 2, kRefusedReset, kRefusedReset,
     kErrorReset},
    // A split file that did not open fails again at its length (52).
    {"OpenFirstSplitFile", FaultOp::kOpen, 2, 1, kErrorReset, kErrorReset, kErrorReset},
    {"OpenSecondSplitFile", FaultOp::kOpen, 2, 2, kErrorReset, kErrorReset, kErrorReset},
    // A rebuilt file that did not open fails at the first write (52).
    {"OpenRebuiltFile", FaultOp::kOpen, 1, 1, kErrorReset, kErrorReset, kErrorReset},
    // A length of 0 reads as a missing split file.
    {"FirstLength", FaultOp::kLength, 2, 1, kRefusedFull, kErrorReset, kErrorReset},
    {"SecondLength", FaultOp::kLength, 2, 2, kRefusedFull, kErrorReset, kErrorReset},
    // A header that could not be read makes a raw join (the name is asked).
    {"ReadHeaderByte", FaultOp::kReadByte, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"ReadFirstDataByte", FaultOp::kReadByte, 2, 18, kFinished, kErrorReset, kErrorReset},
    {"ReadLastByte", FaultOp::kReadByte, 2, 5017, kFinished, kErrorReset, kErrorReset},
    {"ReadFirstBlock", FaultOp::kReadBlock, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"ReadLastBlock", FaultOp::kReadBlock, 2, 9, kFinished, kErrorReset, kErrorReset},
    {"WriteFirstBlock", FaultOp::kWriteBlock, 1, 1, kFinished, kErrorReset, kErrorReset},
    {"WriteLastBlock", FaultOp::kWriteBlock, 1, 9, kFinished, kErrorReset, kErrorReset},
    {"WriteFirstByte", FaultOp::kWriteByte, 1, 1, kFinished, kErrorReset, kErrorReset},
    {"WriteLastByte", FaultOp::kWriteByte, 1, 5000, kFinished, kErrorReset, kErrorReset},
    {"CloseFirstSplitFile", FaultOp::kClose, 2, 1, kFinished, kErrorReset, kErrorReset},
    {"CloseLastSplitFile", FaultOp::kClose, 2, 3, kFinished, kErrorReset, kErrorReset},
    {"CloseRebuiltFile", FaultOp::kClose, 1, 1, kFinished, kErrorReset, kErrorReset},
    {"DeleteFirstSplitFile", FaultOp::kDelete, platform::kAnyChannel, 1, kFinished, kErrorReset,
     kErrorReset},
    {"DeleteLastSplitFile", FaultOp::kDelete, platform::kAnyChannel, 3, kFinished, kErrorReset,
     kErrorReset},
};

class JoinFaultMatrix : public FaultMatrixTest {
 protected:
  void SetUp() override {
    FaultMatrixTest::SetUp();
    original = testing_support::random_bytes(kOriginalSize, 9);
    for (const Piece& piece : kPieces) {
      const std::string data = original.substr(piece.offset, piece.length);
      write_file(piece.path, piece.offset == 0 ? kHeader + data : data);
    }
    write_file("c:\\other\\keep.txt", "kept");
    window.split = false;
    window.source_directory = "c:\\set";
    window.delete_split = true;
    select("data.001");
  }

  // Split files still there when the destination folder went.
  void note_split_files_present() {
    for (const Piece& piece : kPieces)
      if (exists(piece.path)) present_at_removal.insert(piece.path);
  }

  std::string original;
  std::set<std::string> present_at_removal;
};

TEST_P(JoinFaultMatrix, EndsAsDesignedAndLosesNoByte) {
  const Cell& cell = GetParam();
  const auto before = snapshot_tree(root_, host(kDestination));
  arm(cell, [this] { note_split_files_present(); });
  answer_everything();

  go();

  expect_failure_shown(cell);
  expect_end(cell, "Join Finished");
  // The data joined is under the rebuilt file's name, or, when the join
  // stopped after deleting split files, in the hidden file the last box names.
  std::string rebuilt = exists(kRebuilt) ? read_file(kRebuilt) : std::string();
  const bool kept =
      dialogs.boxes.back().text.starts_with("Split files already joined were deleted");
  const bool destination_there = std::filesystem::exists(host(kDestination));
  for (const auto& name : destination_there ? list_dir(kDestination) : std::vector<std::string>{}) {
    if (!name.starts_with(".")) continue;
    const std::string path = std::string(kDestination) + "\\" + name;
    EXPECT_TRUE(kept) << path << " is left behind";
    // The record of the kept data, for a join run again to go on from it.
    if (name.ends_with(".parvix-join")) continue;
    EXPECT_NE(dialogs.boxes.back().text.find("'" + path + "'"), std::string::npos);
    rebuilt = read_file(path);
  }
  for (const Piece& piece : kPieces) {
    if (exists(piece.path)) continue;
    // Deleted before the folder went, its data was in the rebuilt file then.
    if (folder_removed && !present_at_removal.contains(piece.path)) continue;
    EXPECT_TRUE(rebuilt.size() >= piece.offset + piece.length &&
                rebuilt.compare(piece.offset, piece.length, original, piece.offset, piece.length) ==
                    0)
        << piece.path << " was deleted, and the rebuilt file does not hold its data";
  }
  if (cell.expected_end() == kFinished && !is_bad_disk(cell.kind.failure)) {
    EXPECT_TRUE(rebuilt == original) << "a clean finish rebuilds the file exactly";
  }

  const auto changes = compare_trees(before, snapshot_tree(root_, host(kDestination)));
  EXPECT_TRUE(changes.added.empty()) << changes.added.front();
  EXPECT_TRUE(changes.changed.empty()) << changes.changed.front();
  for (const auto& name : changes.removed) EXPECT_TRUE(name.starts_with("c/set/data.0")) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, JoinFaultMatrix, ::testing::ValuesIn(cells_of(kJoinActions)),
                         [](const auto& row) { return cell_name(row.param); });

}  // namespace
}  // namespace hardening
