// Joining sets whose first split file carries a header record. The sets are
// made here byte by byte (header text written by the test), with uneven
// piece sizes, so the join is checked against the format itself.

#include "formats/number_text.h"
#include "platform/disk_free.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

// The header record as the format defines it: name, three spaces, digits, "/".
std::string header_text(const std::string& ansi_name, std::size_t size) {
  return ansi_name + "   " + std::to_string(size) + "/";
}

class HeaderSetJoin : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    choose_join_with_room();
  }

  // Cuts DATA into pieces of PIECES bytes (the rest, if any, is left out)
  // and writes them as c:\src\BASE.001... with HEADER in front of the first.
  void write_set(const std::string& base, const std::string& header, const std::string& data,
                 const std::vector<std::size_t>& pieces) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      std::string bytes = data.substr(offset, pieces[i]);
      if (i == 0) bytes.insert(0, header);
      write_file(split_path(base, static_cast<int>(i) + 1), bytes);
      offset += pieces[i];
    }
  }

  static std::string split_path(const std::string& base, int number) {
    return "c:\\src\\" + base + "." + formats::three_digits(number);
  }
};

struct HandMadeSet {
  const char* label;
  std::string stored_name;   // bytes of the header record
  std::string rebuilt_name;  // host (UTF-8) name of the rebuilt file
  std::vector<std::size_t> pieces;
};

class HandMadeSetJoin : public HeaderSetJoin, public testing::WithParamInterface<HandMadeSet> {};

TEST_P(HandMadeSetJoin, JoinsBackByteIdentical) {
  const HandMadeSet& set = GetParam();
  std::size_t size = 0;
  for (auto piece : set.pieces) size += piece;
  const std::string data = random_bytes(size, 7);
  write_set("set", header_text(set.stored_name, size), data, set.pieces);
  std::vector<std::string> pieces_before;
  for (std::size_t i = 1; i <= set.pieces.size(); ++i)
    pieces_before.push_back(read_file(split_path("set", static_cast<int>(i))));
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\" + set.rebuilt_name), data);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(
      dialogs.boxes[0],
      IsBox("File \"" + set.rebuilt_name + "\" was created in \"c:\\dest\"", 64, "Join Finished"));
  EXPECT_EQ(form.output_name, set.rebuilt_name);
  EXPECT_EQ(form.output_path, "c:\\dest\\" + set.rebuilt_name);
  // delete_split is off: the set is left as it was.
  for (std::size_t i = 1; i <= set.pieces.size(); ++i)
    EXPECT_EQ(read_file(split_path("set", static_cast<int>(i))), pieces_before[i - 1]);
  EXPECT_THAT(list_dir("c:\\dest"), ElementsAre(set.rebuilt_name));
  expect_full_end();
}

INSTANTIATE_TEST_SUITE_P(
    Sets, HandMadeSetJoin,
    testing::Values(
        HandMadeSet{"AroundTheBlock", "data.bin", "data.bin", {4999, 5000, 5001}},
        HandMadeSet{"TinyPieces", "data.bin", "data.bin", {10000, 1, 7}},
        HandMadeSet{"OneByteFirst", "data.bin", "data.bin", {1, 12345}},
        HandMadeSet{"SinglePiece", "setup.exe", "setup.exe", {20000}},
        HandMadeSet{"SpacesAndDots", "my file.tar.gz", "my file.tar.gz", {5000, 10001}},
        HandMadeSet{"Windows1252Name", "caf\xE9 r\xE9sum\xE9.txt", "café résumé.txt", {3, 9999}},
        HandMadeSet{"NameOutsideWindows1252", "日本語.bin", "日本語.bin", {10000, 10000}}),
    [](const auto& row) { return row.param.label; });

TEST_F(HeaderSetJoin, ShowsEachSplitFileAndYieldsBeforeEverySecondBlock) {
  // Piece 1: one block, no yield; piece 2: two blocks, a yield before the
  // second.
  const std::string data = random_bytes(15000, 3);
  write_set("set", header_text("data.bin", data.size()), data, {5000, 10000});
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_EQ(dialogs.yields, 1);
  EXPECT_THAT(window.status_history,
              ElementsAre("Reading file:  1", "Reading file:  2", "             "));
  // The bar shows the share of the current split file, then the reset.
  EXPECT_THAT(window.progress_history, ElementsAre(1.0f, 0.5f, 1.0f, 0.0f));
}

TEST_F(HeaderSetJoin, AFirstSplitFileOfOnlyTheHeaderShowsAFullBar) {
  // Nothing to copy from the first split file: its bar is full at once, not
  // empty, before the second one's shares.
  const std::string data = random_bytes(10000, 5);
  write_set("set", header_text("data.bin", data.size()), data, {0, 10000});
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_THAT(window.progress_history, ElementsAre(1.0f, 0.5f, 1.0f, 0.0f));
}

TEST_F(HeaderSetJoin, StopsAtTheStoredSizeAndLeavesLaterSplitFilesAlone) {
  const std::string data = random_bytes(10000, 4);
  write_set("set", header_text("data.bin", data.size()), data, {6000, 4000});
  write_file("c:\\src\\set.003", "a later piece");
  window.delete_split = true;
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_THAT(list_dir("c:\\src"), ElementsAre("set.003"));
  EXPECT_EQ(read_file("c:\\src\\set.003"), "a later piece");
  EXPECT_THAT(dialogs.texts(), ElementsAre("File \"data.bin\" was created in \"c:\\dest\""));
}

TEST_F(HeaderSetJoin, RefusesASplitFileThatGoesPastTheStoredSize) {
  // The header says 7,000 bytes; the second piece holds 4,000 bytes too many.
  const std::string data = random_bytes(11000, 5);
  write_set("set", header_text("data.bin", 7000), data, {5000, 6000});
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_THAT(dialogs.texts(),
              ElementsAre("Split file goes past the stored size: c:\\src\\set.002"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(read_file("c:\\src\\set.002"), data.substr(5000));
}

// The set is looked at whole before anything is written. A split file whose
// length cannot be read then counts as one that went between the two looks:
// missing, so the join is refused and writes nothing.
TEST_F(HeaderSetJoin, ASplitFileWhoseLengthCannotBeReadIsRefusedAsMissing) {
  const std::string data = random_bytes(9000, 8);
  write_set("set", header_text("data.bin", data.size()), data, {5000, 4000});
  select("set.001");
  dialogs.script({Reply::ok()});
  // The first length is set.001's on its channel, the second set.002's by name.
  testing_support::inject_fault(platform::FaultOp::kLength, 2, EIO);

  go();

  EXPECT_THAT(dialogs.boxes,
              ElementsAre(IsBox("Cannot open file: c:\\src\\set.002", 16, "File Error")));
  expect_full_end();
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(read_file("c:\\src\\set.002"), data.substr(5000));
}

// "Join Finished" is shown once the split files it leaves behind are gone.
TEST_F(HeaderSetJoin, DeletesEverySplitFileReadWhenAsked) {
  const std::string data = random_bytes(12000, 6);
  write_set("set", header_text("data.bin", data.size()), data, {5000, 5000, 2000});
  window.delete_split = true;
  select("set.001");
  std::vector<std::string> left_while_finished{"not looked at"};
  dialogs.script({Reply::ok([&] { left_while_finished = list_dir("c:\\src"); })});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_TRUE(list_dir("c:\\src").empty());
  EXPECT_THAT(dialogs.boxes, ElementsAre(IsBox("File \"data.bin\" was created in \"c:\\dest\"", 64,
                                               "Join Finished")));
  EXPECT_TRUE(left_while_finished.empty()) << left_while_finished.front();
}

TEST_F(HeaderSetJoin, ANameWithoutADotLooksForTwoDots) {
  const std::string data = random_bytes(300, 8);
  write_file("c:\\src\\notes..001", header_text("notes", 300) + data.substr(0, 100));
  write_file("c:\\src\\notes..002", data.substr(100));
  write_file("c:\\src\\notes.002", "not part of this set");
  select("notes");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\notes"), data);
}

TEST_F(HeaderSetJoin, LooksInTheFolderTheJoinStartedFrom) {
  // Piece 1 holds two blocks, so the join yields once while reading it.
  const std::string data = random_bytes(14500, 9);
  write_set("set", header_text("data.bin", data.size()), data, {10000, 4500});
  make_dir("c:\\elsewhere");
  write_file("c:\\elsewhere\\set.002", std::string(4500, 'x'));
  select("set.001");
  // The file list moves to another folder during that yield.
  dialogs.on_yield = [&] { window.file_directory = "c:\\elsewhere"; };
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(dialogs.yields, 1);
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
}

TEST_F(HeaderSetJoin, WritesEveryStepToTheLog) {
  write_file("c:\\src\\set.001", header_text("data.bin", 5) + "abc");
  write_file("c:\\src\\set.002", "de");
  platform::set_free_space_source([](char) { return std::int64_t{123456}; });
  start_logging();
  select("set.001");
  dialogs.script({Reply::ok()});

  go();

  std::string log_text = read_file("c:\\wparvix95.log");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = log_text.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(log_text.substr(start, end - start));
  EXPECT_THAT(lines,
              ElementsAre("Joining file.", "Selected file: set.001", "Space Free:  123456",
                          "Opening file: c:\\src\\set.001", "Opened file: c:\\src\\set.001",
                          "Size of input file:  16", "Opening Orig file name: c:\\dest\\data.bin",
                          "Orig file size:  5", "Opening file: c:\\dest\\data.bin",
                          "before copy loop. (join): ", "after main copy loop. (join): ",
                          "closing file: c:\\src\\set.001", "closed file: c:\\src\\set.001",
                          "size of running total:  3", "Orig file size:  5", "Space Free:  123456",
                          "Opening file: c:\\src\\set.002", "Opened file: c:\\src\\set.002",
                          "Size of input file:  2", "before copy loop. (join): ",
                          "after main copy loop. (join): ", "closing file: c:\\src\\set.002",
                          "closed file: c:\\src\\set.002", "size of running total:  5",
                          "Orig file size:  5", "Join is done."));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), "abcde");
}

}  // namespace
