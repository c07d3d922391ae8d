// How much each split file holds, and the room the first one is given.

#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Reply;

class SplitPieces : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    platform::set_free_space_source({});
    EngineTest::TearDown();
  }
};

struct PieceCase {
  const char* name;
  ui::SizeOption option;
  const char* size_box;
  std::size_t source_size;
  const char* question;
  std::vector<std::size_t> data_lengths;  // of each split file, header record removed
};

class PieceLengths : public SplitPieces, public ::testing::WithParamInterface<PieceCase> {};

// Every split file but the last holds the rounded split size the question
// shows; the last what is left; the set holds the file in order.
TEST_P(PieceLengths, MatchTheQuestionsNumber) {
  const PieceCase& c = GetParam();
  window.size = c.option;
  window.size_box = c.size_box;
  const std::string source = testing_support::random_bytes(c.source_size, 4);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes[0].text, c.question);
  const std::string header = "data.bin   " + std::to_string(c.source_size) + "/";
  std::vector<std::size_t> lengths;
  std::string data;
  for (const auto& name : list_dir("c:\\dest")) {
    std::string piece = read_file("c:\\dest\\" + name);
    if (name == "data.001") piece = piece.substr(header.size());
    lengths.push_back(piece.size());
    data += piece;
  }
  EXPECT_EQ(lengths, c.data_lengths);
  EXPECT_TRUE(data == source);
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PieceLengths,
    ::testing::Values(
        // 1.1 KB is 1,126.4 bytes: every piece 1,126, never 1,127.
        PieceCase{"FractionalKb",
                  ui::SizeOption::kKb,
                  "1.1",
                  5000,
                  "Do you want to create  5 split files of 1,126 bytes each?",
                  {1126, 1126, 1126, 1126, 496}},
        // 1.5 KB is whole: 1,536.
        PieceCase{"WholeKb",
                  ui::SizeOption::kKb,
                  "1.5",
                  4000,
                  "Do you want to create  3 split files of 1,536 bytes each?",
                  {1536, 1536, 928}},
        // 4.8828 KB is 4,999.99 bytes: rounded, each piece is one whole block.
        PieceCase{"JustBelowABlock",
                  ui::SizeOption::kKb,
                  "4.8828",
                  12000,
                  "Do you want to create  3 split files of 5,000 bytes each?",
                  {5000, 5000, 2000}},
        // 1.0000005 Meg is 1,024,000.512 bytes: 1,024,001 each.
        PieceCase{"FractionalMeg",
                  ui::SizeOption::kMeg,
                  "1.0000005",
                  2100000,
                  "Do you want to create  3 split files of 1,024,001 bytes each?",
                  {1024001, 1024001, 51998}},
        PieceCase{"Preset",
                  ui::SizeOption::k360K,
                  "",
                  800000,
                  "Do you want to create  3 split files of 362,406 bytes each?",
                  {362406, 362406, 75188}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RoomCase {
  const char* name;
  bool raw;
  std::int64_t free_space;
  bool room;  // the split goes ahead without the room box
};

class FirstSplitFileRoom : public SplitPieces, public ::testing::WithParamInterface<RoomCase> {};

// A 3,000-byte data.bin at KB 1: the first split file of a normal set holds
// 16 header bytes and 1,024 data bytes, 1,040 in all; of a raw set 1,024.
TEST_P(FirstSplitFileRoom, CountsTheHeaderRecord) {
  const RoomCase& c = GetParam();
  window.size = ui::SizeOption::kKb;
  window.size_box = "1";
  window.raw_split = c.raw;
  const std::string source = testing_support::random_bytes(3000, 8);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  platform::set_free_space_source([&](char) { return c.free_space; });
  dialogs.script({Reply::yes(), Reply::ok()});  // the final box, or the room box

  go();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  if (c.room) {
    EXPECT_EQ(dialogs.boxes[1].title, "Split Finished");
    EXPECT_EQ(read_file("c:\\dest\\data.001").size(), c.raw ? 1024u : 1040u);
  } else {
    EXPECT_EQ(dialogs.boxes[1].text, "Not enough disk space on drive: 'c:\\'");
    EXPECT_TRUE(list_dir("c:\\dest").empty());
  }
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, FirstSplitFileRoom,
                         ::testing::Values(RoomCase{"ExactlyEnough", false, 1040, true},
                                           RoomCase{"OneByteShort", false, 1039, false},
                                           RoomCase{"RawExactlyEnough", true, 1024, true},
                                           RoomCase{"RawOneByteShort", true, 1023, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
