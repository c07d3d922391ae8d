// The erase of a full floppy on real disks: a tmpfs of 1.44 MB (or smaller)
// mounted on drive a:'s folder in a private mount namespace of a child
// process. The erase is offered only for a disk of its own that holds no
// file this split needs, whatever path reaches that file; after an erase
// that leaves too little room, the box says what went.

#include "platform/disk_free.h"
#include "platform/process.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"

#include <sys/mount.h>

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

constexpr const char* kNoRoomBox = "16 Error!: Not enough disk space on drive: 'a:\\'";
constexpr const char* kEraseBox = "292 Question: Erase ALL data on floppy disk?";
constexpr const char* kAnotherBox = "292 Question: Try Another Disk?";
constexpr const char* kInsertBox = "1 Insert New Disk: Please insert next disk in drive 'a:\\'";
constexpr const char* kOneFileBox = "64 Split Finished:  1 files were created in \"a:\\\"";
constexpr const char* kTwoFilesBox = "64 Split Finished:  2 files were created in \"a:\\\"";

std::string not_erased(const std::string& reason) {
  return "48 Warning: The floppy in drive 'a:\\' is not erased: " + reason + ".";
}

class RealFloppyErase;

struct EraseCase {
  const char* name;
  const char* disk_size;  // of the first disk
  std::size_t source_size;
  // Puts the disk and the source in place (the disk is mounted by then).
  std::function<void(RealFloppyErase&)> arrange;
  std::function<std::vector<Reply>(RealFloppyErase&)> replies;
  std::vector<std::string> boxes;       // after the two questions
  std::vector<std::string> disk_after;  // names in the first disk's root
  std::vector<std::string> erased;      // files of the user's that the erase may take
};

void PrintTo(const EraseCase& c, std::ostream* out) {
  *out << c.name;
}

class RealFloppyErase : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<EraseCase> {
 public:
  // The rows of the table arrange their disks with these.
  using TempHome::host;
  using TempHome::write_file;
  using TempHome::write_random_file;

  void SetUp() override {
    EngineTest::SetUp();
    disk = add_drive('a');
    second = root_ / "disk2";
    fs::create_directories(second);
    window.destination_directory = "a:\\";
    window.size = ui::SizeOption::kKb;
    window.size_box = "720";  // 737,280 bytes: one split file per 1.44 MB disk
  }

  // The source as the user reaches it: DOS_PATH, a file of SIZE bytes.
  void source_at(const std::string& dos_path, std::size_t size) {
    write_random_file(dos_path, size, 41);
    window.source_directory = platform::dos_directory(dos_path);
    select(platform::dos_file_name(dos_path));
  }
  void insert_second() { platform::map_drive('a', second); }

  // Every file under the test's folder with its bytes, the drives folder left out.
  std::map<std::string, std::string> user_files() const {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root_);
         it != fs::recursive_directory_iterator(); ++it) {
      if (it->path() == home_) it.disable_recursion_pending();
      if (!it->is_regular_file() || it->is_symlink()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      files[it->path().lexically_relative(root_).string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // The boxes after the two questions (split files, disk count).
  std::vector<std::string> shown_after_questions() const {
    const auto all = dialogs.shown();
    if (all.size() < 2) return {};
    return std::vector<std::string>(all.begin() + 2, all.end());
  }

  fs::path disk;    // drive a:'s folder, where the first disk is mounted
  fs::path second;  // a second, empty disk
};

TEST_P(RealFloppyErase, ErasesOnlyWhatMayGo) {
  const EraseCase& c = GetParam();
  const std::string app = std::string(PARVIX_BINARY_DIR) + "/app";
  ASSERT_TRUE(fs::exists(app + "/deltree")) << "build the deltree target first";
  platform::prepend_to_search_path(app);
  platform::set_free_space_source(nullptr);  // statvfs of the mounted disks

  testing_support::run_with_private_mounts([&]() -> bool {
    if (!testing_support::mount_tmpfs(disk.c_str(), c.disk_size) ||
        !testing_support::mount_tmpfs(second.c_str(), "size=1440k"))
      return false;
    c.arrange(*this);
    const std::string source = read_file(form.source_path);
    EXPECT_EQ(source.size(), c.source_size);
    auto before = user_files();
    dialogs.script(c.replies(*this));

    go();

    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(shown_after_questions(), c.boxes);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.disk_after);
    // What the user had is still there, but what the erase was allowed to take.
    const auto after = user_files();
    for (const auto& [path, bytes] : before) {
      if (std::find(c.erased.begin(), c.erased.end(), path) != c.erased.end()) continue;
      const auto kept = after.find(path);
      EXPECT_TRUE(kept != after.end() && kept->second == bytes) << path << " was lost";
    }
    return true;
  });
}

// The source on the disk itself, reached through another path than a:.
EraseCase source_on_the_disk(const char* name, const char* source_dos_path,
                             const std::function<void(RealFloppyErase&)>& reach) {
  return EraseCase{
      name,
      "size=1440k",
      1000000,
      [=](RealFloppyErase& test) {
        reach(test);
        test.source_at(source_dos_path, 1000000);
      },
      [](RealFloppyErase&) {
        return std::vector<Reply>{Reply::yes(), Reply::yes(), Reply::ok(), Reply::ok(),
                                  Reply::no()};
      },
      {kNoRoomBox,
       not_erased(std::string("it holds '") + source_dos_path + "', which this split still needs"),
       kAnotherBox},
      {"big.bin"},
      {}};
}

const std::vector<Reply> kYesToAll = {Reply::yes(), Reply::yes(), Reply::ok(),
                                      Reply::yes(), Reply::ok(),  Reply::no()};

INSTANTIATE_TEST_SUITE_P(
    Disks, RealFloppyErase,
    ::testing::Values(
        EraseCase{"EraseMakesRoom",
                  "size=1440k",
                  737280,
                  [](RealFloppyErase& test) {
                    test.write_random_file("a:\\old.bin", 1000000, 3);
                    test.write_file("a:\\old\\notes.txt", "old notes");
                    test.source_at("c:\\src\\data.bin", 737280);
                  },
                  [](RealFloppyErase&) {
                    return std::vector<Reply>{Reply::yes(), Reply::yes(), Reply::ok(), Reply::yes(),
                                              Reply::ok()};
                  },
                  {kNoRoomBox, kEraseBox, kOneFileBox},
                  {"data.001"},
                  {"a/old.bin", "a/old/notes.txt"}},
        source_on_the_disk("SourceReachedThroughTheMountPoint", "c:\\media\\floppy\\big.bin",
                           [](RealFloppyErase& test) {
                             // The floppy is mounted inside c: and a: leads to it too.
                             const fs::path inside = test.host("c:\\") / "media" / "floppy";
                             fs::create_directories(inside);
                             ::mount(test.disk.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr);
                           }),
        source_on_the_disk("SourceReachedThroughAFolderLink", "c:\\fdlink\\big.bin",
                           [](RealFloppyErase& test) {
                             fs::create_directory_symlink(test.disk, test.host("c:\\") / "fdlink");
                           }),
        EraseCase{"ASplitFileOfThisSplitOnIt",
                  "size=1440k",
                  1400000,
                  [](RealFloppyErase& test) { test.source_at("c:\\src\\data.bin", 1400000); },
                  [](RealFloppyErase& test) {
                    // The same disk stays in the drive at the first prompt.
                    return std::vector<Reply>{
                        Reply::yes(), Reply::yes(), Reply::ok(),
                        Reply::ok(),  Reply::ok(),  Reply::yes([&test] { test.insert_second(); }),
                        Reply::ok()};
                  },
                  {kInsertBox, kNoRoomBox,
                   not_erased("it holds 'a:\\data.001', which this split still needs"), kAnotherBox,
                   kTwoFilesBox},
                  {"data.001"},
                  {}},
        EraseCase{"AllDeletedButStillTooSmall",
                  "size=512k",
                  737280,
                  [](RealFloppyErase& test) {
                    test.write_file("a:\\old\\notes.txt", "old notes");
                    test.write_file("a:\\old.txt", "old");
                    test.source_at("c:\\src\\data.bin", 737280);
                  },
                  [](RealFloppyErase&) { return kYesToAll; },
                  {kNoRoomBox, kEraseBox,
                   "16 <none>: All 3 files and folders on drive 'a:\\' were deleted, but there "
                   "is still not enough room.",
                   kAnotherBox},
                  {},
                  {"a/old/notes.txt", "a/old.txt"}},
        EraseCase{"SomeCouldNotBeDeleted",
                  "size=1440k",
                  737280,
                  [](RealFloppyErase& test) {
                    test.write_random_file("a:\\keep\\big.bin", 800000, 5);
                    test.write_random_file("a:\\old.bin", 100000, 6);
                    // A read-only view of a folder of the disk over itself.
                    const fs::path keep = test.disk / "keep";
                    ::mount(keep.c_str(), keep.c_str(), nullptr, MS_BIND, nullptr);
                    ::mount(nullptr, keep.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                            nullptr);
                    test.source_at("c:\\src\\data.bin", 737280);
                  },
                  [](RealFloppyErase&) { return kYesToAll; },
                  {kNoRoomBox, kEraseBox,
                   "16 <none>: Only 1 of 3 files and folders on drive 'a:\\' could be deleted.",
                   kAnotherBox},
                  {"keep"},
                  {"a/old.bin"}},
        EraseCase{"NothingToDelete",
                  "size=512k",
                  737280,
                  [](RealFloppyErase& test) { test.source_at("c:\\src\\data.bin", 737280); },
                  [](RealFloppyErase&) { return kYesToAll; },
                  {kNoRoomBox, kEraseBox, "16 <none>: Data could not be deleted.", kAnotherBox},
                  {},
                  {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
