// Where the rebuilt file goes and what it may replace: names taken from a
// header or typed by the user stay inside the destination folder, the
// rebuilt file is never one of the set's split files, an overwritten file
// keeps no old tail, and the room asked for is the room still needed.

#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

// Every test starts in join mode with the same 12,000 bytes in data, writes split files to c:\src
// and compares what go() leaves in the destination with data. Tests that loop over cases share one
// disk and one dialog record, so each round has to clear what the last one left.
class JoinDestination : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    choose_join_with_room();
    // The size is repeated as text in write_set's header and again in its cuts at 5,000 and
    // 10,000, so all of them have to change together.
    data = random_bytes(12000, 17);
  }

  // A header set in c:\src naming STORED_NAME: 5,000 + 5,000 + 2,000 bytes.
  void write_set(const std::string& stored_name) {
    // The header ends at the slash and is no part of the data: set.001 is longer than 5,000 bytes,
    // yet only the 5,000 after the slash may reach the rebuilt file.
    write_file("c:\\src\\set.001", stored_name + "   12000/" + data.substr(0, 5000));
    write_file("c:\\src\\set.002", data.substr(5000, 5000));
    write_file("c:\\src\\set.003", data.substr(10000));
    select("set.001");
  }

  std::string data;
};

TEST_F(JoinDestination, AStoredPathKeepsOnlyItsLastComponent) {
  for (const std::string stored : {"..\\..\\evil.bin", "c:\\windows\\evil.bin", "a:\\evil.bin",
                                   "c:evil.bin", "sub\\..\\evil.bin"}) {
    SCOPED_TRACE(stored);
    // A file left from the round before would bring up the overwrite question, which the single
    // scripted reply does not allow for.
    fs::remove(host("c:\\dest\\evil.bin"));
    dialogs.boxes.clear();
    write_set(stored);
    dialogs.script({Reply::ok()});

    go();

    EXPECT_EQ(read_file("c:\\dest\\evil.bin"), data);
    EXPECT_THAT(dialogs.texts(), ElementsAre("File \"evil.bin\" was created in \"c:\\dest\""));
    // A stored path that was followed would show up here, for instance as c:\evil.bin or a new
    // c:\windows folder.
    EXPECT_THAT(list_dir("c:\\"), ElementsAre("dest", "src"));
    EXPECT_THAT(list_dir("c:\\dest"), ElementsAre("evil.bin"));
  }
}

TEST_F(JoinDestination, AStoredNameWithNothingUsableIsAskedForAndTheHeaderStillCounts) {
  // None of these leaves a file name once folders and drive are taken off: "dir\" has nothing
  // after its last backslash, and "c:" is only a drive.
  for (const std::string stored : {"", "..", "c:", "dir\\"}) {
    SCOPED_TRACE(stored);
    fs::remove(host("c:\\dest\\typed.bin"));
    dialogs.boxes.clear();
    write_set(stored);
    // A join that ignored the header's size would go on into this file and end up 22 bytes too
    // long, so comparing with data also proves where the join stops.
    write_file("c:\\src\\set.004", "beyond the stored size");
    dialogs.script({Reply::typed("typed.bin"), Reply::ok()});

    go();

    // No warning: the header join goes on, without the header bytes, and
    // ends at the stored size.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, "Enter the original filename: ");
    EXPECT_EQ(dialogs.boxes[0].title, "Original Filename");
    EXPECT_EQ(read_file("c:\\dest\\typed.bin"), data);
  }
}

TEST_F(JoinDestination, ATypedNameFollowsTheSameRule) {
  write_file("c:\\src\\set.001", "raw bytes");
  select("set.001");
  // With no header the name has to be typed. The first reply answers the box shown before that
  // question; ".." and "c:" each make it come up again, and the third name is accepted as out.bin.
  // With the finish that makes five boxes.
  dialogs.script({Reply::ok(), Reply::typed(".."), Reply::typed("c:"),
                  Reply::typed("..\\up\\out.bin"), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.boxes.size(), 5u);
  EXPECT_EQ(read_file("c:\\dest\\out.bin"), "raw bytes");
  EXPECT_THAT(list_dir("c:\\"), ElementsAre("dest", "src"));
}

TEST_F(JoinDestination, TheRebuiltFileIsNeverASplitFileOfTheSet) {
  add_drive('d');
  // The path d:\set.002 differs as text from c:\src\set.002 but reaches the same file, so
  // comparing path strings would not catch this case.
  platform::map_drive('d', host("c:\\src"));  // the set's folder under another name
  fs::create_symlink(host("c:\\src\\set.003"), host("c:\\dest\\link.bin"));
  const struct {
    const char* label;
    std::string stored_name;
    std::string destination;
    std::string rebuilt_path;
  } cases[] = {
      {"into the set's folder", "set.001", "c:\\src", "c:\\src\\set.001"},
      {"a number not read yet", "set.003", "c:\\src", "c:\\src\\set.003"},
      {"the folder by another name", "set.002", "d:\\", "d:\\set.002"},
      {"a link to a split file", "link.bin", "c:\\dest", "c:\\dest\\link.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write_set(c.stored_name);
    // Read after write_set, because the stored name is part of set.001 and changes with each case.
    const std::string before[] = {read_file("c:\\src\\set.001"), read_file("c:\\src\\set.002"),
                                  read_file("c:\\src\\set.003")};
    window.destination_directory = c.destination;
    dialogs.boxes.clear();
    window.lists_reread = 0;
    dialogs.script({Reply::ok()});

    go();

    // One box only: the target exists in every case, yet the refusal comes without the overwrite
    // question first.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_THAT(dialogs.boxes[0],
                IsBox("The rebuilt file '" + c.rebuilt_path +
                          "' would overwrite a split file of the set. Choose another destination.",
                      16, "Error!"));
    EXPECT_EQ(window.lists_reread, 1);
    EXPECT_EQ(read_file("c:\\src\\set.001"), before[0]);
    EXPECT_EQ(read_file("c:\\src\\set.002"), before[1]);
    EXPECT_EQ(read_file("c:\\src\\set.003"), before[2]);
  }
}

TEST_F(JoinDestination, ASetFileNameInAnotherFolderIsAllowed) {
  // Same name, different folder: the refusal must depend on which file would be replaced, not on
  // its name alone.
  write_set("set.001");
  dialogs.script({Reply::ok()});
  go();
  EXPECT_EQ(read_file("c:\\dest\\set.001"), data);
}

TEST_F(JoinDestination, ATypedSetFileNameInTheSetsFolderIsRefused) {
  write_file("c:\\src\\set.001", "raw one");
  write_file("c:\\src\\set.002", "raw two");
  window.destination_directory = "c:\\src";
  select("set.001");
  dialogs.script({Reply::ok(), Reply::typed("set.002"), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.texts().back(),
            "The rebuilt file 'c:\\src\\set.002' would overwrite a split file of the set. "
            "Choose another destination.");
  EXPECT_EQ(read_file("c:\\src\\set.002"), "raw two");
}

TEST_F(JoinDestination, AnOverwrittenFileKeepsNoTailOfTheOlderOne) {
  write_set("data.bin");
  // Longer than the new file on purpose: writing 12,000 bytes over it without cutting it would
  // leave 38,000 old ones at the end.
  write_file("c:\\dest\\data.bin", std::string(50000, 'o'));
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.boxes[0].title, "Overwrite file");
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
}

TEST_F(JoinDestination, AnOverwrittenFileOfTheStoredSizeStillEndsAtAMissingSplitFile) {
  write_set("data.bin");
  fs::remove(host("c:\\src\\set.002"));
  // Exactly the stored size, so only the contents can show whether the join touched this file.
  write_file("c:\\dest\\data.bin", std::string(12000, 'o'));
  dialogs.script({Reply::ok()});

  go();

  // Found before the question: the older file stays.
  EXPECT_THAT(dialogs.texts(), ElementsAre("Cannot open file: c:\\src\\set.002"));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), std::string(12000, 'o'));
  EXPECT_FALSE(exists("c:\\src\\set.002"));
}

// The free space is checked before each split file against the bytes still
// to be written: nothing before the header is read, then 7,000, then 2,000.
TEST_F(JoinDestination, TheRoomAskedForIsTheRoomStillNeeded) {
  const Reply ok = Reply::ok();
  const Reply name = Reply::typed("data.bin");
  // The same free_space answers every query. With 6,999 the first check needs nothing and passes,
  // and the second needs 7,000 and stops the join. With -1 a header join shows the failure box
  // twice, before the first and second split files, and then the disk space box: three replies.
  // The raw join has four failed queries for three split files, plus its opening box, the name and
  // the finish: seven replies.
  const struct {
    const char* label;
    std::int64_t free_space;
    bool raw;
    std::size_t bytes_joined;  // 12,000 when the join finished
    std::vector<Reply> replies;
    int failed_queries;
  } cases[] = {
      {"room for what is missing", 7000, false, 12000, {ok}, 0},
      {"one byte short before the second", 6999, false, 5000, {ok}, 0},
      {"a failed query stops a header join", -1, false, 5000, {ok, ok, ok}, 2},
      {"a negative count stops any join", -5, false, 0, {ok}, 0},
      {"a failed query does not stop a raw join",
       -1,
       true,
       12000,
       {ok, ok, name, ok, ok, ok, ok},
       4},
      {"a negative count stops a raw join", -5, true, 0, {ok}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(host("c:\\dest\\data.bin"));
    dialogs.boxes.clear();
    write_set("data.bin");
    // Replaces the first split file with the same data minus its header, so neither name nor size
    // is known and the name must be typed.
    if (c.raw) write_file("c:\\src\\set.001", data.substr(0, 5000));
    platform::set_free_space_source([&](char) { return c.free_space; });
    dialogs.script(c.replies);

    go();

    int failed_queries = 0;
    // Only -1 counts as a failed query and shows this box; -5 goes straight to the disk space
    // message.
    for (const auto& box : dialogs.boxes)
      if (box.text == "ERROR! in call to 'STKIT432.DLL'.") ++failed_queries;
    EXPECT_EQ(failed_queries, c.failed_queries);
    // A leftover reply would mean that a box the case expects never appeared.
    EXPECT_EQ(dialogs.pending(), 0u);
    if (c.bytes_joined == 12000) {
      EXPECT_EQ(dialogs.texts().back(), "File \"data.bin\" was created in \"c:\\dest\"");
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
    } else {
      EXPECT_EQ(dialogs.texts().back(), "Not enough disk space on drive: c:\\");
      // What was joined before the stop (BYTES_JOINED) goes with it.
      EXPECT_TRUE(list_dir("c:\\dest").empty());
    }
  }
}

}  // namespace
