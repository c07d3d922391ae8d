// A split onto floppies: drive a: is a folder, a disk change points a: at
// another folder, and the free space is measured from what the "disk" holds.

#include "platform/channels.h"
#include "platform/disk_free.h"
#include "platform/process.h"
#include "tests/support/engine_fixture.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Reply;

constexpr const char* kBlank13 = "             ";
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

  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    for (const auto& box : dialogs.boxes)
      lines.push_back(std::to_string(box.style) + " " + box.title.value_or("<none>") + ": " +
                      box.text);
    return lines;
  }
  // The boxes after the two questions (split files, disk count).
  std::vector<std::string> shown_after_questions() const { return first_after_questions(-1); }
  std::vector<std::string> first_after_questions(int count) const {
    const auto all = shown();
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

  // The final reset alone: the selection and the lists stay as they were.
  void expect_final_reset_alone(const std::string& source_path) const {
    EXPECT_EQ(form.source_path, source_path);
    EXPECT_EQ(window.lists_reread, 0);
    EXPECT_EQ(window.status, kBlank13);
    EXPECT_EQ(window.progress_history.back(), 0.0f);
    for (int channel = 1; channel <= 4; ++channel)
      EXPECT_FALSE(platform::channels().is_open(channel));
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

  EXPECT_EQ(shown(), (std::vector<std::string>{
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

  EXPECT_EQ(shown(), (std::vector<std::string>{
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

  EXPECT_EQ(shown().back(), "16 ERROR: Split Operation Canceled.");
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
  EXPECT_EQ(read_file("a:\\d.001").size(), 13u + 1024u);  // "d.bin   2500/"
  EXPECT_TRUE(form.source_path.empty());
  EXPECT_EQ(window.lists_reread, 1);
}

TEST_F(FloppySplit, AnotherDiskAfterDecliningTheErase) {
  write_file("a:\\keep.txt", std::string(1000, 'k'));
  capacity = 1500;
  write_random_file("c:\\src\\d.bin", 1024);
  select("d.bin");
  const fs::path second = blank_disk();
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::no(),
                  Reply::yes([&] { insert(second); }), Reply::ok()});

  go();

  ASSERT_EQ(shown().size(), 6u);
  EXPECT_EQ(first_after_questions(3),
            (std::vector<std::string>{kNoRoomBox, kEraseBox, kAnotherBox}));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(names_on(second), std::vector<std::string>{"d.001"});
}

TEST_F(FloppySplit, EraseMakesRoomOnTheSameDisk) {
  if (!erase_tool_ready()) GTEST_SKIP() << "the deltree helper is not built (target deltree)";
  write_file("a:\\old\\junk.bin", std::string(1000, 'j'));
  capacity = 1500;
  write_random_file("c:\\src\\d.bin", 1024);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(shown_after_questions(),
            (std::vector<std::string>{kNoRoomBox, kEraseBox,
                                      "64 Split Finished:  1 files were created in \"a:\\\""}));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
}

TEST_F(FloppySplit, EraseThatMakesNoRoomEndsWithTheFinalResetAlone) {
  if (!erase_tool_ready()) GTEST_SKIP() << "the deltree helper is not built (target deltree)";
  platform::set_free_space_source([](char) { return 100; });  // a write-protected disk
  write_random_file("c:\\src\\d.bin", 1024);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::yes(), Reply::ok(), Reply::no()});

  go();

  EXPECT_EQ(shown_after_questions(),
            (std::vector<std::string>{kNoRoomBox, kEraseBox,
                                      "16 <none>: Data could not be deleted.", kAnotherBox}));
  expect_final_reset_alone("c:\\src\\d.bin");
}

TEST_F(FloppySplit, NoEraseOfferWhileTheFloppyHoldsTheSource) {
  write_random_file("a:\\d.bin", 2000);
  capacity = 2500;
  window.source_directory = "a:\\";
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::no()});

  go();

  EXPECT_EQ(shown_after_questions(), (std::vector<std::string>{kNoRoomBox, kAnotherBox}));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.bin"});
  expect_final_reset_alone("a:\\d.bin");
}

TEST_F(FloppySplit, NoEraseOfferWhileTheFloppyHoldsASplitFileOfThisSplit) {
  capacity = 2000;  // room for one split file of 1 KB and its header
  const std::string source = testing_support::random_bytes(2500, 23);
  write_file("c:\\src\\d.bin", source);
  select("d.bin");
  const fs::path second = blank_disk(), third = blank_disk();
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::ok(),
                  Reply::yes([&] { insert(second); }), Reply::ok([&] { insert(third); }),
                  Reply::ok()});

  go();

  EXPECT_EQ(shown_after_questions(),
            (std::vector<std::string>{kInsertBox, kNoRoomBox, kAnotherBox, kInsertBox,
                                      "64 Split Finished:  3 files were created in \"a:\\\""}));
  EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"d.001"});
  EXPECT_EQ(names_on(second), std::vector<std::string>{"d.002"});
  EXPECT_EQ(names_on(third), std::vector<std::string>{"d.003"});
}

TEST_F(FloppySplit, TooLittleRoomOnAFolderEndsTheSplit) {
  platform::set_free_space_source([](char) { return 1000; });
  window.destination_directory = "c:\\dest";
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(shown().back(), "16 Error!: Not enough disk space on drive: 'c:\\'");
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_TRUE(form.source_path.empty());
}

TEST_F(FloppySplit, DriveWithoutADiskGoesToTheErrorHandler) {
  fs::remove_all(disks[0]);
  write_random_file("c:\\src\\d.bin", 2500);
  select("d.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(shown().back(), "16 ERROR!: Error # 71 : Disk not ready.");
  EXPECT_EQ(dialogs.beeps, 1);
  expect_final_reset_alone("c:\\src\\d.bin");
}

// A real 1.44 MB disk: tmpfs mounts in a private mount namespace of a child
// process, so nothing leaks into the test process or the machine.
constexpr int kCannotMount = 77;

int run_in_private_mount_namespace(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0) _exit(kCannotMount);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kCannotMount);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(FloppySplit, DataBinOntoReal144MbDisks) {
  if (!erase_tool_ready()) GTEST_SKIP() << "the deltree helper is not built (target deltree)";
  platform::set_free_space_source(nullptr);  // statvfs of the mounted disks
  const std::string source = testing_support::random_bytes(3000000, 29);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  window.size = ui::SizeOption::k144M;
  const fs::path second = blank_disk(), third = blank_disk();

  const int result = run_in_private_mount_namespace([&]() -> int {
    for (const auto& disk : disks)
      if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1440k") != 0) return kCannotMount;
    struct statvfs info;
    statvfs(disks[0].c_str(), &info);
    EXPECT_EQ(static_cast<std::int64_t>(info.f_bavail) * info.f_frsize, 1474560);
    // An old file leaves too little room: the erase makes it.
    write_file("a:\\old.bin", std::string(100000, 'o'));
    dialogs.script({Reply::yes(), Reply::yes(), Reply::ok(), Reply::yes(),
                    Reply::ok([&] { insert(second); }), Reply::ok([&] { insert(third); }),
                    Reply::ok()});

    go();

    EXPECT_EQ(shown_after_questions(),
              (std::vector<std::string>{kNoRoomBox, kEraseBox, kInsertBox, kInsertBox,
                                        "64 Split Finished:  3 files were created in \"a:\\\""}));
    EXPECT_EQ(names_on(disks[0]), std::vector<std::string>{"data.001"});
    EXPECT_EQ(fs::file_size(disks[0] / "data.001"), 19u + 1457614u);
    EXPECT_EQ(fs::file_size(second / "data.002"), 1457614u);
    EXPECT_EQ(fs::file_size(third / "data.003"), 84772u);
    insert(third);
    EXPECT_TRUE(read_file("a:\\data.003") == source.substr(2915228));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });

  if (result == kCannotMount)
    GTEST_SKIP() << "this machine refuses a private mount namespace or a tmpfs mount "
                    "(needs root and CAP_SYS_ADMIN); the folder-backed floppy tests cover the flow";
  EXPECT_EQ(result, 0) << "the child process reported failures above";
}

}  // namespace
