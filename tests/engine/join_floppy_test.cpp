// Joining from a floppy root: a prompt for each next disk, "Try Another
// Disk?" for a disk without the next split file (then the question for the
// last disk, which join_floppy_repair_test answers), and no split file deleted.
// Disks are folders; changing the disk points drive a: at another one.

#include "engine/join/join_guards.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "tests/support/box_matcher.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/temp_home.h"

#include <sys/mount.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

constexpr const char* kInsertNext = "Please insert next disk in drive 'a:\\'";
// Asked when no other disk is tried (answered Cancel: the join ends as it did).
constexpr const char* kLastDisk2 =
    "If the set has recovery data, insert its last disk (with set.par2) in drive 'a:\\' to "
    "rebuild set.002 from it.";

class FloppyJoin : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    choose_join_with_room();
    window.delete_split = true;  // never honoured on a floppy
    add_drive('a');
    for (int n = 1; n <= 3; ++n) fs::create_directories(disk(n));
    fs::create_directories(root_ / "blank");
    insert(1);
    window.source_directory = "a:\\";
    data = random_bytes(12000, 13);
  }

  fs::path disk(int n) const { return root_ / ("disk" + std::to_string(n)); }
  void insert(int n) const { platform::map_drive('a', disk(n)); }
  void insert_blank() const { platform::map_drive('a', root_ / "blank"); }
  Reply insert_next(int n) const {
    return Reply::ok([this, n] { insert(n); });
  }

  static void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string read_file_at(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One piece per disk: set.001 (with HEADER) on disk 1, set.002 on disk 2...
  void put_set(const std::string& header) {
    put(disk(1) / "set.001", header + data.substr(0, 5000));
    put(disk(2) / "set.002", data.substr(5000, 5000));
    put(disk(3) / "set.003", data.substr(10000));
  }
  void expect_set_on_disks() {
    EXPECT_TRUE(fs::exists(disk(1) / "set.001"));
    EXPECT_TRUE(fs::exists(disk(2) / "set.002"));
    EXPECT_TRUE(fs::exists(disk(3) / "set.003"));
  }

  std::string data;
};

TEST_F(FloppyJoin, AsksForEachNextDiskAndDeletesNothing) {
  put_set("data.bin   12000/");
  select("set.001");
  dialogs.script({insert_next(2), insert_next(3), Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_THAT(dialogs.texts(), ElementsAre(kInsertNext, kInsertNext,
                                           "File \"data.bin\" was created in \"c:\\dest\""));
  EXPECT_EQ(dialogs.boxes[0].style, 1);
  EXPECT_EQ(dialogs.boxes[0].title, "Insert Next Disk");
  expect_set_on_disks();
}

// Every disk still holds its split file, so the part joined goes.
TEST_F(FloppyJoin, CancelAtTheDiskPromptLeavesNoPartialFile) {
  put_set("data.bin   12000/");
  select("set.001");
  dialogs.script({Reply::cancel(), Reply::ok()});

  go();

  EXPECT_THAT(dialogs.texts(), ElementsAre(kInsertNext, "Join Operation Canceled."));
  EXPECT_EQ(dialogs.boxes[1].style, 16);
  EXPECT_EQ(dialogs.boxes[1].title, "ERROR");
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_TRUE(form.source_path.empty());
  EXPECT_EQ(window.lists_reread, 1);
  expect_set_on_disks();
}

TEST_F(FloppyJoin, AWrongDiskCanBeReplacedAndTriedAgain) {
  put_set("data.bin   12000/");
  select("set.001");
  dialogs.script({Reply::ok([this] { insert_blank(); }), Reply::ok(),
                  Reply::yes([this] { insert(2); }), insert_next(3), Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_THAT(dialogs.texts(),
              ElementsAre(kInsertNext, "Cannot open file: a:\\set.002", "Try Another Disk?",
                          kInsertNext, "File \"data.bin\" was created in \"c:\\dest\""));
  EXPECT_EQ(dialogs.boxes[2].style, 292);
  EXPECT_EQ(dialogs.boxes[2].title, "Question");
  // Looking on the wrong disk left nothing there.
  EXPECT_TRUE(fs::is_empty(root_ / "blank"));
  expect_set_on_disks();
}

TEST_F(FloppyJoin, NoAnotherDiskRemovesTheIncompleteRebuiltFile) {
  put_set("data.bin   12000/");
  select("set.001");
  dialogs.script(
      {Reply::ok([this] { insert_blank(); }), Reply::ok(), Reply::no(), Reply::cancel()});

  go();

  EXPECT_THAT(dialogs.texts(), ElementsAre(kInsertNext, "Cannot open file: a:\\set.002",
                                           "Try Another Disk?", kLastDisk2));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(window.lists_reread, 1);
  expect_set_on_disks();
}

// Each split file of a floppy set is checked as it arrives: one that goes
// past the stored size is refused like a missing one, and another disk may
// be tried.
TEST_F(FloppyJoin, ASplitFileThatGoesPastTheStoredSizeIsRefusedAsItArrives) {
  put_set("data.bin   12000/");
  // Disk 2 holds more than the 7,000 bytes still missing after disk 1.
  put(disk(2) / "set.002", data.substr(5000) + "stale tail");
  fs::create_directories(root_ / "good2");
  put(root_ / "good2" / "set.002", data.substr(5000, 5000));
  for (const bool try_again : {false, true}) {
    SCOPED_TRACE(try_again ? "another disk" : "no other disk");
    dialogs.boxes.clear();
    insert(1);
    select("set.001");
    if (try_again)
      dialogs.script({insert_next(2), Reply::ok(),
                      Reply::yes([this] { platform::map_drive('a', root_ / "good2"); }),
                      insert_next(3), Reply::ok()});
    else
      dialogs.script({insert_next(2), Reply::ok(), Reply::no(), Reply::cancel()});

    go();

    ASSERT_GE(dialogs.boxes.size(), 3u);
    EXPECT_THAT(dialogs.boxes[1],
                IsBox("Split file goes past the stored size: a:\\set.002", 16, "File Error"));
    EXPECT_EQ(dialogs.boxes[2].text, "Try Another Disk?");
    if (try_again) {
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
    } else {
      EXPECT_EQ(dialogs.boxes.size(), 4u);
      EXPECT_EQ(dialogs.boxes[3].text, kLastDisk2);
      EXPECT_TRUE(list_dir("c:\\dest").empty());
    }
    EXPECT_EQ(read_file_at(disk(2) / "set.002"), data.substr(5000) + "stale tail");
  }
}

TEST_F(FloppyJoin, AFirstDiskWithoutTheFirstSplitFileCanBeReplaced) {
  put_set("data.bin   12000/");
  insert_blank();
  select("set.001");
  dialogs.script({Reply::ok(), Reply::yes([this] { insert(1); }), insert_next(2), insert_next(3),
                  Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_EQ(dialogs.texts()[0], "Cannot open file: a:\\set.001");
  EXPECT_EQ(dialogs.boxes[0].title, "File Error");
  EXPECT_EQ(dialogs.texts()[1], "Try Another Disk?");
}

TEST_F(FloppyJoin, AFirstDiskWithoutTheFirstSplitFileAndNoOtherDiskEnds) {
  insert_blank();
  select("set.001");
  dialogs.script({Reply::ok(), Reply::no(), Reply::cancel()});

  go();

  EXPECT_THAT(dialogs.texts(),
              ElementsAre("Cannot open file: a:\\set.001", "Try Another Disk?",
                          "If the set has recovery data, insert its last disk (with set.par2) in "
                          "drive 'a:\\' to rebuild set.001 from it."));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_TRUE(fs::is_empty(root_ / "blank"));
  EXPECT_EQ(window.lists_reread, 1);
}

TEST_F(FloppyJoin, ARawJoinEndsAtTheFirstDiskWithoutTheNextNumber) {
  put_set("");
  select("set.001");
  dialogs.script({Reply::ok(), Reply::typed("whole.bin"), insert_next(2), insert_next(3),
                  Reply::ok([this] { insert_blank(); }), Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\whole.bin"), data);
  EXPECT_EQ(dialogs.texts().back(), "File \"whole.bin\" was created in \"c:\\dest\"");
  EXPECT_EQ(dialogs.boxes.size(), 6u);
  EXPECT_TRUE(fs::is_empty(root_ / "blank"));
  expect_set_on_disks();
}

}  // namespace

namespace {

// A rebuilt file on the floppy the split files come from would be written
// to disks that are changed during the join: refused before anything is
// written, whatever path leads there.
TEST_F(FloppyJoin, NoRebuiltFileOnTheFloppyItReadsFrom) {
  fs::create_directory_symlink(disk(1), host("c:\\") / "fdlink");
  fs::create_directories(disk(1) / "sub");
  const struct {
    const char* destination;
    bool refused;
  } cases[] = {
      {"a:\\", true},
      {"a:\\sub", true},
      {"c:\\fdlink", true},  // a folder link into the floppy's folder
      {"c:\\dest", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    put_set("data.bin   12000/");
    window.destination_directory = c.destination;
    dialogs = {};
    form.source_path.clear();
    select("set.001");
    const auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::recursive_directory_iterator(disk(1)))
        names.push_back(entry.path().string() + " " +
                        (entry.is_regular_file() ? std::to_string(entry.file_size()) : ""));
      std::sort(names.begin(), names.end());
      return names;
    };
    const auto before = listing();
    if (c.refused) {
      dialogs.script({Reply::ok()});
    } else {
      dialogs.script({insert_next(2), insert_next(3), Reply::ok()});
    }

    go();

    if (c.refused) {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_THAT(dialogs.boxes[0], IsBox(std::string("The destination '") + c.destination +
                                              "' is on the floppy the split files come from. "
                                              "Choose another destination.",
                                          16, "Error!"));
      EXPECT_EQ(listing(), before);
      EXPECT_TRUE(form.source_path.empty());  // the full end
    } else {
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
    }
    expect_set_on_disks();
    insert(1);
  }
}

}  // namespace

namespace {

// Which destinations are on the floppy a set is read from: a folder of its
// own file system is judged by its device too, so a second mount of the same
// disk elsewhere is on it; a floppy folder that is no file system's root
// shares its device with everything beside it, and nothing counts by device.
class FloppyDevice : public testing_support::TempHome {};

TEST_F(FloppyDevice, SameDiskMountedElsewhereIsTheFloppy) {
  const fs::path floppy = add_drive('a');
  const fs::path elsewhere = host("c:\\") / "elsewhere";
  fs::create_directories(elsewhere);
  make_dir("c:\\dest");
  // Without a mount, a: is a folder of c:'s file system.
  EXPECT_FALSE(engine::folder_is_on_floppy("c:\\dest", "a:\\"));
  testing_support::run_with_private_mounts([&] {
    if (!testing_support::mount_tmpfs(floppy.c_str(), "size=1440k")) return false;
    fs::create_directories(floppy / "sub");
    if (::mount(floppy.c_str(), elsewhere.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    const struct {
      const char* destination;
      bool on_floppy;
    } cases[] = {
        {"c:\\elsewhere", true},       // the same disk, by its device only
        {"c:\\elsewhere\\sub", true},  // a folder below it
        {"a:\\sub", true},
        {"c:\\dest", false},
    };
    for (const auto& c : cases)
      EXPECT_EQ(engine::folder_is_on_floppy(c.destination, "a:\\"), c.on_floppy) << c.destination;
    return true;
  });
}

// The floppy's folder and the destination are looked up through the
// platform: a look-up that fails answers as a drive that cannot be reached
// does, not on the floppy.
TEST_F(FloppyDevice, ALookUpThatFailsAnswersAsAnUnreachableDrive) {
  const fs::path floppy = add_drive('a');
  platform::map_drive('d', floppy);  // another drive leading into the floppy
  EXPECT_TRUE(engine::folder_is_on_floppy("d:\\", "a:\\"));
  for (const int nth : {1, 2}) {  // the floppy's real path, then the destination's
    testing_support::inject_fault(platform::FaultOp::kLookup, nth, EIO);
    EXPECT_FALSE(engine::folder_is_on_floppy("d:\\", "a:\\")) << nth;
    testing_support::clear_faults();
  }
}

}  // namespace
