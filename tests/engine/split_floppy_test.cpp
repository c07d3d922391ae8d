// A split onto floppies: drive a: is a folder, a disk change points a: at
// another folder, and the free space is measured from what the "disk" holds.

#include "platform/channels.h"
#include "platform/disk_free.h"
#include "platform/process.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Reply;

constexpr const char* kInsertBox = "1 Insert New Disk: Please insert next disk in drive 'a:\\'";
constexpr const char* kNoRoomBox = "16 Error!: Not enough disk space on drive: 'a:\\'";
constexpr const char* kEraseBox = "292 Question: Erase ALL data on floppy disk?";
constexpr const char* kAnotherBox = "292 Question: Try Another Disk?";

std::int64_t bytes_held(const fs::path& folder) {
  std::int64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += static_cast<std::int64_t>(entry.file_size());
  return total;
}

class FloppySplit : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    disks.push_back(add_drive('a'));
    window.destination_directory = "a:\\";
    window.size = ui::SizeOption::kKb;
    window.size_box = "1";
    // A disk of CAPACITY bytes, less what its files hold.
    platform::set_free_space_source([this](char drive) -> std::int64_t {
      if (drive != 'a') return 1LL << 40;
      return capacity - bytes_held(*platform::drive_target('a'));
    });
  }

  // A fresh empty disk, not yet in the drive.
  fs::path blank_disk() {
    disks.push_back(root_ / ("disk" + std::to_string(disks.size() + 1)));
    fs::create_directories(disks.back());
    return disks.back();
  }
  static void insert(const fs::path& disk) { platform::map_drive('a', disk); }

  // The boxes after the two questions (split files, disk count).
  std::vector<std::string> shown_after_questions() const { return first_after_questions(-1); }
  std::vector<std::string> first_after_questions(int count) const {
    const auto all = dialogs.shown();
    if (all.size() < 2) return {};
    const auto end =
        count < 0 ? all.end() : all.begin() + std::min<std::size_t>(all.size(), 2 + count);
    return std::vector<std::string>(all.begin() + 2, end);
  }
  std::vector<std::string> names_on(const fs::path& disk) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Erasing runs the project's own deltree, found in the program's folder.
  bool erase_tool_ready() {
    const std::string folder = std::string(PARVIX_BINARY_DIR) + "/app";
    if (!fs::exists(folder + "/deltree")) return false;
    platform::prepend_to_search_path(folder);
    return true;
  }

  std::int64_t capacity = 1LL << 30;
  std::vector<fs::path> disks;
};

TEST_F(FloppySplit, AsksForTheDiskCountAndForEachNextDisk) {
  const std::string source = testing_support::random_bytes(2500, 21);
  write_file("c:\\src\\d.bin", source);
  select("d.bin");
  const fs::path second = blank_disk(), third = blank_disk();
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok([&] { insert(second); }),
                  Reply::ok([&] { insert(third); }), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{
                "36 Split files?: Do you want to create  3 split files of 1,024 bytes "
                "each?",
                "36 Split files?: You will need  3 formatted disks. Continue?",
                kInsertBox,
                kInsertBox,
                "64 Split Finished:  3 files were created in \"a:\\\"",
            }));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
  EXPECT_EQ(names_on(second), std::vector<std::string>{"d.002"});
  EXPECT_EQ(names_on(third), std::vector<std::string>{"d.003"});
  EXPECT_EQ(read_file("a:\\d.003"), source.substr(2048));
  EXPECT_TRUE(form.source_path.empty());
}

TEST_F(FloppySplit, NoDiskIsAskedForAPieceWithoutData) {
  write_random_file("c:\\src\\d.bin", 1024);  // two planned, one filled
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{
                "36 Split files?: Do you want to create  2 split files of 1,024 bytes "
                "each?",
                "36 Split files?: You will need  2 formatted disks. Continue?",
                "64 Split Finished:  1 files were created in \"a:\\\"",
            }));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
}

TEST_F(FloppySplit, NoToTheDiskCountWritesNothing) {
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::no()});

  go();

  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_TRUE(names_on(disks[0]).empty());
  EXPECT_EQ(window.lists_reread, 1);  // the full end
}

TEST_F(FloppySplit, CancelAtTheNextDiskKeepsWhatWasWritten) {
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::cancel(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown().back(), "16 ERROR: Split Operation Canceled.");
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
  EXPECT_EQ(read_file("a:\\d.001").size(), 13u + 1024u);  // "d.bin   2500/"
  EXPECT_TRUE(form.source_path.empty());
  EXPECT_EQ(window.lists_reread, 1);
}

// Drive a: leads to a plain folder, not a disk of its own: it is never
// erased, and the box says why (real disks: split_floppy_erase_test.cpp).
TEST_F(FloppySplit, APlainFolderIsNeverErased) {
  write_file("a:\\keep.txt", std::string(1000, 'k'));
  capacity = 1500;
  write_random_file("c:\\src\\d.bin", 1024);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::ok(), Reply::no()});

  go();

  EXPECT_EQ(shown_after_questions(),
            (std::vector<std::string>{kNoRoomBox,
                                      "48 Warning: The floppy in drive 'a:\\' is not erased: '" +
                                          fs::canonical(disks[0]).string() +
                                          "' is not the root of a disk of its own.",
                                      kAnotherBox}));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(read_file("a:\\keep.txt"), std::string(1000, 'k'));
  expect_final_reset("c:\\src\\d.bin");
}

// Each disk is looked at when it is put in: an old set on it is replaced
// only after "Replace them?" for that disk, and the clean-up at the end
// takes only files of the disk that question was about.
struct DiskCase {
  const char* name;
  std::size_t source_size;
  // The names and contents on each disk before the split (disk 1 first).
  std::vector<std::map<std::string, std::string>> disks;
  // The boxes after the questions before writing, each with its reply: "ok"
  // to "Insert New Disk" inserts the next disk, and so does "yes" to "Try
  // Another Disk?".
  std::vector<std::pair<std::string, std::string>> boxes;
  std::vector<std::vector<std::string>> names_after;  // on each disk
};

void PrintTo(const DiskCase& c, std::ostream* out) {
  *out << c.name;
}

class FloppyDisks : public FloppySplit, public ::testing::WithParamInterface<DiskCase> {};

const std::string kReplaceBox =
    "292 Split files?: Split files 'd.001' and on already exist in 'a:\\'. Replace them?";
const std::string kNotErasedBox = "48 Warning: The floppy in drive 'a:\\' is not erased: ";

TEST_P(FloppyDisks, EachDiskIsAskedAbout) {
  const DiskCase& c = GetParam();
  for (std::size_t i = 1; i < c.disks.size(); ++i) blank_disk();
  for (std::size_t i = 0; i < c.disks.size(); ++i)
    for (const auto& [name, bytes] : c.disks[i]) std::ofstream(disks[i] / name) << bytes;
  capacity = 1500;
  write_random_file("c:\\src\\d.bin", c.source_size);
  select("d.bin");
  std::size_t inserted = 0;
  const auto next_disk = [&] { insert(disks.at(++inserted)); };
  // Disk 1's old set is asked about before the disk count.
  const bool first_disk_asked = c.disks[0].count("d.001") > 0;
  std::vector<Reply> replies = {Reply::yes(), Reply::yes()};
  if (first_disk_asked) replies.push_back(Reply::yes());
  for (const auto& [box, reply] : c.boxes) {
    const bool inserts = box == kInsertBox || box == kAnotherBox;
    const auto action = inserts ? std::function<void()>(next_disk) : std::function<void()>();
    if (reply == "ok") replies.push_back(Reply::ok(action));
    if (reply == "yes") replies.push_back(Reply::yes(action));
    if (reply == "no") replies.push_back(Reply::no());
  }
  dialogs.script(replies);

  go();

  EXPECT_EQ(dialogs.pending(), 0u);
  std::vector<std::string> expected_boxes;
  for (const auto& [box, reply] : c.boxes) expected_boxes.push_back(box);
  auto shown_boxes = dialogs.shown();
  shown_boxes.erase(shown_boxes.begin(), shown_boxes.begin() + (first_disk_asked ? 3 : 2));
  for (auto& box : shown_boxes)
    if (box.starts_with(kNotErasedBox)) box = kNotErasedBox;
  EXPECT_EQ(shown_boxes, expected_boxes);
  for (std::size_t i = 0; i < c.disks.size(); ++i) {
    SCOPED_TRACE("disk " + std::to_string(i + 1));
    EXPECT_EQ(names_on(disks[i]), c.names_after[i]);
    // What was on a disk stays as it was, unless the new set was written over it.
    for (const auto& [name, bytes] : c.disks[i]) {
      if (!fs::exists(disks[i] / name)) continue;
      std::ifstream in(disks[i] / name, std::ios::binary);
      const std::string now(std::istreambuf_iterator<char>(in), {});
      if (now != bytes) {
        EXPECT_TRUE(name == "d.001" && first_disk_asked && i == 0) << name;
      }
    }
  }
}

const char* const kThreeFilesBox = "64 Split Finished:  3 files were created in \"a:\\\"";

INSTANTIATE_TEST_SUITE_P(
    Sets, FloppyDisks,
    ::testing::Values(
        // Disk 2's own d.002 is not written over unasked: No asks for another disk.
        DiskCase{"NoKeepsALaterDisksSet",
                 2500,
                 {{}, {{"d.002", "old two"}}, {}, {}},
                 {{kInsertBox, "ok"},
                  {kReplaceBox, "no"},
                  {kInsertBox, "ok"},
                  {kInsertBox, "ok"},
                  {kThreeFilesBox, "ok"}},
                 {{"d.001"}, {"d.002"}, {"d.002"}, {"d.003"}}},
        // Yes for the last disk: its stale d.004 goes (d.bat is no rejoin
        // batch file of ours, so it stays); d.005 on disk 2, asked about too
        // but no longer in the drive, stays.
        DiskCase{"YesCleansOnlyTheDiskItWasAskedFor",
                 2500,
                 {{}, {{"d.005", "old five"}}, {{"d.004", "old four"}, {"d.bat", "old batch"}}},
                 {{kInsertBox, "ok"},
                  {kReplaceBox, "yes"},
                  {kInsertBox, "ok"},
                  {kReplaceBox, "yes"},
                  {kThreeFilesBox, "ok"}},
                 {{"d.001"}, {"d.002", "d.005"}, {"d.003", "d.bat"}}},
        // Disk 1's Yes is no answer for the last disk: its d.bat stays.
        DiskCase{"TheFirstDisksAnswerCleansNoOtherDisk",
                 2500,
                 {{{"d.001", "old one"}, {"d.004", "old four"}}, {}, {{"d.bat", "not ours"}}},
                 {{kInsertBox, "ok"}, {kInsertBox, "ok"}, {kThreeFilesBox, "ok"}},
                 {{"d.001", "d.004"}, {"d.002"}, {"d.003", "d.bat"}}},
        // A disk put in after "Try Another Disk?" is looked at too.
        DiskCase{"ADiskTriedForRoomIsAskedAbout",
                 1024,
                 {{{"keep.txt", std::string(1000, 'k')}}, {{"d.001", "old one"}}, {}},
                 {{kNoRoomBox, "ok"},
                  {kNotErasedBox, "ok"},
                  {kAnotherBox, "yes"},
                  {kReplaceBox, "no"},
                  {kAnotherBox, "yes"},
                  {"64 Split Finished:  1 files were created in \"a:\\\"", "ok"}},
                 {{"keep.txt"}, {"d.001"}, {"d.001"}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FloppySplit, TooLittleRoomOnAFolderEndsTheSplit) {
  platform::set_free_space_source([](char) { return 1000; });
  window.destination_directory = "c:\\dest";
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown().back(), "16 Error!: Not enough disk space on drive: 'c:\\'");
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_TRUE(form.source_path.empty());
}

TEST_F(FloppySplit, DriveWithoutADiskGoesToTheErrorHandler) {
  fs::remove_all(disks[0]);
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown().back(), "16 ERROR!: Error # 71 : Disk not ready.");
  EXPECT_EQ(dialogs.beeps, 1);
  expect_final_reset("c:\\src\\d.bin");
}

// A real 1.44 MB disk: tmpfs mounts in a private mount namespace of a child
// process, so nothing leaks into the test process or the machine.
TEST_F(FloppySplit, DataBinOntoReal144MbDisks) {
  if (!erase_tool_ready()) GTEST_SKIP() << "the deltree helper is not built (target deltree)";
  platform::set_free_space_source(nullptr);  // statvfs of the mounted disks
  const std::string source = testing_support::random_bytes(3000000, 29);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  window.size = ui::SizeOption::k144M;
  const fs::path second = blank_disk(), third = blank_disk();

  testing_support::run_with_private_mounts(
      [&]() -> bool {
        for (const auto& disk : disks)
          if (!testing_support::mount_tmpfs(disk.c_str(), "size=1440k")) return false;
        struct statvfs info;
        statvfs(disks[0].c_str(), &info);
        EXPECT_EQ(static_cast<std::int64_t>(info.f_bavail) * info.f_frsize, 1474560);
        // An old file leaves too little room: the erase makes it.
        write_file("a:\\old.bin", std::string(100000, 'o'));
        dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::yes(),
                        Reply::ok([&] { insert(second); }), Reply::ok([&] { insert(third); }),
                        Reply::ok()});

        go();

        EXPECT_EQ(
            shown_after_questions(),
            (std::vector<std::string>{kNoRoomBox, kEraseBox, kInsertBox, kInsertBox,
                                      "64 Split Finished:  3 files were created in \"a:\\\""}));
        EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"data.001"});
        EXPECT_EQ(fs::file_size(disks[0] / "data.001"), 19u + 1457614u);
        EXPECT_EQ(fs::file_size(second / "data.002"), 1457614u);
        EXPECT_EQ(fs::file_size(third / "data.003"), 84772u);
        insert(third);
        EXPECT_TRUE(read_file("a:\\data.003") == source.substr(2915228));
        return true;
      },
      "the folder-backed floppy tests cover the flow");
}

}  // namespace
