// What a split keeps safe: the file it reads, an old set in its way, the
// name it stores, and which file it deletes at the end.

#include "platform/channels.h"
#include "tests/support/engine_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Reply;

// Runs whole splits through the fixture with scripted answers to the boxes, then looks at the
// folders to see what became of the source, of an older set and of the stored name. A test puts
// its files in place, selects a source, scripts the replies in the order the boxes are expected,
// calls go() and checks boxes and disk. The shared set-up asks for 1 KB split files, so a source
// of 2000 bytes gives two and one of 2500 gives three. A test that needs another size changes the
// size box before go().
class SplitSafety : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    window.size = ui::SizeOption::kKb;
    window.size_box = "1";
  }
};

struct DeleteCase {
  const char* what;
  const char* folder;
  bool deleted;
};

class DeleteOriginal : public SplitSafety, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteOriginal, SourceGoesUnlessItLiesOnAFloppyRoot) {
  add_drive('a');
  const std::string folder = GetParam().folder;
  // The rows give folders with and without a final backslash, so join_dos builds the path.
  const std::string source_path = platform::join_dos(folder, "x.bin");
  write_random_file(source_path, 2000);
  window.source_directory = folder;
  select("x.bin");
  window.delete_orig = true;
  // Starts as false, so a run that never reaches the final box fails as well.
  bool kept_until_final_box = false;
  // The action runs while the final box is up. The source must still exist then, because deletion
  // may only follow the answer to that box.
  dialogs.script({Reply::yes(), Reply::ok([&] { kept_until_final_box = exists(source_path); })});

  go();

  EXPECT_TRUE(kept_until_final_box);
  EXPECT_EQ(exists(source_path), !GetParam().deleted);
  // 2000 data bytes at 1024 a file make 1024 and 976, so two split files, whether or not the
  // source goes.
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"x.001", "x.002"}));
}

INSTANTIATE_TEST_SUITE_P(Folders, DeleteOriginal,
                         ::testing::Values(DeleteCase{"PlainFolder", "c:\\src", true},
                                           DeleteCase{"FloppyRoot", "a:\\", false},
                                           DeleteCase{"FolderOnTheFloppy", "a:\\sub", true}),
                         [](const auto& row) { return std::string(row.param.what); });

struct OwnSource {
  const char* what;
  const char* selected;  // in c:\src
  bool raw;
  const char* destination;
  const char* refused_path;  // "" when the split goes ahead
};

// A split whose planned output may be its own source. Such a run must end before the first
// question, since writing the output would destroy the data still to be read.
class WritingOverSource : public SplitSafety, public ::testing::WithParamInterface<OwnSource> {};

TEST_P(WritingOverSource, IsRefusedBeforeAnyQuestion) {
  const OwnSource& c = GetParam();
  // A second name for the source folder. c:\link\x.001 and c:\src\x.001 are one file, which a
  // comparison of the path texts would miss.
  std::filesystem::create_directory_symlink(host("c:\\src"), host("c:\\link"));
  const std::string source_path = std::string("c:\\src\\") + c.selected;
  const std::string source = testing_support::random_bytes(2000, 11);
  write_file(source_path, source);
  select(c.selected);
  window.raw_split = c.raw;
  window.destination_directory = c.destination;
  const bool refused = *c.refused_path != '\0';
  // A refused row shows the error box alone. The other rows get the split question and answer No,
  // so neither kind writes anything and the checks at the end hold for both.
  if (refused)
    dialogs.script({Reply::ok()});
  else
    dialogs.script({Reply::no()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  if (refused) {
    // The box names the file by way of the destination, so the link row expects c:\link\x.001 and
    // not the path that was selected.
    EXPECT_EQ(dialogs.shown()[0],
              std::string("16 Error!: The destination holds the file being split: '") +
                  c.refused_path + "'. Choose another destination.");
  } else {
    EXPECT_EQ(dialogs.boxes[0].title, "Split files?");
  }
  EXPECT_TRUE(read_file(source_path) == source);
  // The exact listing also proves that no split file or temporary file was left beside the source.
  EXPECT_EQ(list_dir("c:\\src"), std::vector<std::string>{c.selected});
  expect_full_end();
}

INSTANTIATE_TEST_SUITE_P(
    Names, WritingOverSource,
    ::testing::Values(OwnSource{"FirstSplitFile", "x.001", false, "c:\\src", "c:\\src\\x.001"},
                      OwnSource{"LaterSplitFile", "x.002", false, "c:\\src", "c:\\src\\x.002"},
                      OwnSource{"ReachedThroughALink", "x.001", false, "c:\\link",
                                "c:\\link\\x.001"},
                      OwnSource{"BatchFileOfARawSplit", "x.bat", true, "c:\\src", "c:\\src\\x.bat"},
                      OwnSource{"BatchNameWithoutRawSplit", "x.bat", false, "c:\\src", ""},
                      OwnSource{"SplitFileNotPlanned", "x.009", false, "c:\\src", ""}),
    [](const auto& row) { return std::string(row.param.what); });

// Five old pieces stand where a new set of three will go, so overwriting alone would leave
// data.004 and data.005 behind to be joined with the new ones. data.bat and other.001 lie beside
// them to show what a replacement must not touch.
class OldSet : public SplitSafety {
 protected:
  void SetUp() override {
    SplitSafety::SetUp();
    source = testing_support::random_bytes(2500, 13);  // three split files of 1 KB
    write_file("c:\\src\\data.bin", source);
    select("data.bin");
    for (int i = 1; i <= 5; ++i)
      write_file("c:\\dest\\data.00" + std::to_string(i), std::string(4000, 'o'));
    write_file("c:\\dest\\data.bat", "old");
    write_file("c:\\dest\\other.001", "unrelated");
  }

  // Written in the form shown() gives: style, title, then text.
  static constexpr const char* kReplaceBox =
      "292 Split files?: Split files 'data.001' and on already exist in 'c:\\dest'. Replace "
      "them?";
  std::string source;
};

TEST_F(OldSet, YesReplacesItAndRemovesWhatCouldJoinWithTheNewSet) {
  // The replies answer the split question, the replace question and the final box, in that order.
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[1], kReplaceBox);
  // data.bat is not a rejoin batch file of ours: it stays.
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002", "data.003",
                                                            "data.bat", "other.001"}));
  EXPECT_EQ(read_file("c:\\dest\\data.bat"), "old");
  EXPECT_EQ(read_file("c:\\dest\\data.001").size(), 16u + 1024u);       // "data.bin   2500/"
  // Two files of 1024 take the first 2048 bytes. The third holds the remaining 452 and no header,
  // so the whole file can be compared.
  EXPECT_TRUE(read_file("c:\\dest\\data.003") == source.substr(2048));  // ends with its content
  expect_full_end();
}

TEST_F(OldSet, RawSplitReplacesTheOldBatchFileWhenAskedByName) {
  window.raw_split = true;
  // One more Yes than in the test above: a raw split writes data.bat itself, so the old one needs
  // its own consent.
  dialogs.script({Reply::yes(), Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002", "data.003",
                                                            "data.bat", "other.001"}));
  EXPECT_EQ(read_file("c:\\dest\\data.bat").substr(0, 9), "@echo off");
}

TEST_F(OldSet, NoLeavesItUntouched) {
  dialogs.script({Reply::yes(), Reply::no()});

  go();

  EXPECT_EQ(dialogs.shown().back(), kReplaceBox);
  // Five pieces, data.bat and other.001.
  EXPECT_EQ(list_dir("c:\\dest").size(), 7u);
  EXPECT_EQ(read_file("c:\\dest\\data.001"), std::string(4000, 'o'));
  EXPECT_EQ(read_file("c:\\dest\\data.bat"), "old");
  expect_full_end();
}

// An old set is found by any piece number, the last one alone included, and
// names that only look alike are no part of it.
TEST_F(OldSet, ALonePieceNumbered999IsFoundAndRemoved) {
  // Removes the pieces from the set-up, so that data.999 is the only file that can bring up the
  // replace question.
  for (int i = 1; i <= 5; ++i) platform::delete_file("c:\\dest\\data.00" + std::to_string(i));
  // Apart from data.999 each name breaks one rule: four digits, two digits, another letter case,
  // or a letter among the digits. All four must survive.
  for (const char* name : {"data.999", "data.1000", "data.01", "Data.004", "data.0a4"})
    write_file(std::string("c:\\dest\\") + name, "old");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.shown().size(), 3u);
  // The box speaks of 'data.001' even though only data.999 was found.
  EXPECT_EQ(dialogs.shown()[1], kReplaceBox);
  EXPECT_EQ(list_dir("c:\\dest"),
            (std::vector<std::string>{"Data.004", "data.001", "data.002", "data.003", "data.01",
                                      "data.0a4", "data.1000", "data.bat", "other.001"}));
}

TEST_F(SplitSafety, NameComesFromTheSourcePathWhenTheSelectionIsLost) {
  write_random_file("c:\\src\\data.bin", 2000);
  select("data.bin");
  window.selected.clear();  // the list was read again in the meantime
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002"}));
  EXPECT_EQ(read_file("c:\\dest\\data.001").substr(0, 16), "data.bin   2000/");
}

TEST_F(SplitSafety, DeletesTheFileItReadWhateverIsSelectedByThen) {
  write_random_file("c:\\src\\data.bin", 30000);
  write_random_file("c:\\src\\other.bin", 100);
  select("data.bin");
  // 20 KB is 20,480 bytes, so the 30,000 bytes still make two files.
  window.size_box = "20";
  window.delete_orig = true;
  // Moves the selection at every yield, while the split is running. The source to delete and the
  // name in the header must come from what was fixed at the start.
  dialogs.on_yield = [&] { select("other.bin"); };
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  // Without a yield the selection would never have moved and the checks below would prove nothing.
  EXPECT_GT(dialogs.yields, 0);
  EXPECT_FALSE(exists("c:\\src\\data.bin"));
  EXPECT_TRUE(exists("c:\\src\\other.bin"));
  EXPECT_EQ(read_file("c:\\dest\\data.001").substr(0, 17), "data.bin   30000/");
}

TEST_F(SplitSafety, LongNameGetsAHeaderTheReaderCanFind) {
  const std::string name = std::string(246, 'n') + ".bin";
  write_random_file("c:\\src\\" + name, 2000);
  select(name);
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  const std::string first = read_file("c:\\dest\\" + std::string(246, 'n') + ".001");
  // The header is held to 255 characters. The extension takes 4 and "   2000/" takes 8, which
  // leaves 243 for the stem, so three of its 246 letters are dropped. The split file's own name
  // keeps them all.
  const std::string expected_header = std::string(255 - 4 - 8, 'n') + ".bin   2000/";
  ASSERT_EQ(expected_header.size(), 255u);
  EXPECT_EQ(first.substr(0, 255), expected_header);
  EXPECT_EQ(first.size(), 255u + 1024u);
}

}  // namespace
