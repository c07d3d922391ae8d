// Joining a floppy set with recovery data on its last disk: a split file
// that cannot be used is rebuilt once the last disk has been put in, and
// the join goes on from memory; a set that cannot be repaired ends with the
// disks as they were and nothing in the destination. Disks are folders;
// changing the disk points drive a: at another one.

#include "formats/checksums.h"
#include "formats/par2_packets.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/huge_slice_index.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;
using testing_support::Reply;

constexpr int kDisks = 4;
constexpr int kInformation = 64;
constexpr int kCritical = 16;

std::string last_disk_text(int lost) {
  return "If the set has recovery data, insert its last disk (with data.par2) in drive 'a:\\' to "
         "rebuild data.00" +
         std::to_string(lost) + " from it.";
}

enum class Damage { kMissing, kLonger, kFlipped };

struct Damaged {
  Damage how;
  int number;  // of the split file, on the disk of that number
};

// One box the join shows: its title, the answer ('o'k, 'c'ancel, 'y'es,
// 'n'o) and the disk then put in (0: none).
struct Box {
  const char* title;
  char answer;
  int insert = 0;
};

class FloppyRepairJoin : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    write_random_file("c:\\src\\data.bin", 17000, 29);
    add_drive('a');
    for (int n = 1; n <= kDisks; ++n) fs::create_directories(disk(n));
  }

  fs::path disk(int n) const { return root_ / ("disk" + std::to_string(n)); }
  void insert(int n) const { platform::map_drive('a', disk(n)); }

  // Splits SOURCE (in c:\src) into c:\sets with RECOVERY split files' worth
  // of recovery data; returns what the folder holds, by name.
  std::map<std::string, std::string> split(const std::string& source, int recovery) {
    make_dir("c:\\sets");
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "4.8828125";  // 5,000 bytes
    window.recovery = {recovery, false};
    window.source_directory = "c:\\src";
    window.destination_directory = "c:\\sets";
    select(source);
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    EXPECT_EQ(dialogs.boxes.back().title, "Split Finished");
    dialogs.boxes.clear();
    window.lists_reread = 0;
    std::map<std::string, std::string> files;
    for (const auto& name : list_dir("c:\\sets")) files[name] = read_file("c:\\sets\\" + name);
    fs::remove_all(host("c:\\sets"));
    return files;
  }

  // data.00N on disk N; the recovery files on the last disk.
  void put_on_disks(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      const int n = name.ends_with(".par2") ? kDisks : std::stoi(name.substr(name.size() - 1));
      write_host(disk(n) / name, bytes);
    }
  }
  static void write_host(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void damage(const Damaged& damaged) {
    const fs::path path = disk(damaged.number) / ("data.00" + std::to_string(damaged.number));
    std::string bytes = read_host(path);
    switch (damaged.how) {
      case Damage::kMissing:
        fs::remove(path);
        return;
      case Damage::kLonger:
        bytes += std::string(100, 'x');
        break;
      case Damage::kFlipped:
        for (std::size_t i = 100; i < 110; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x21);
        break;
    }
    write_host(path, bytes);
  }

  // Every disk's files, by disk and name.
  std::map<std::string, std::string> disks_now() const {
    std::map<std::string, std::string> now;
    for (int n = 1; n <= kDisks; ++n)
      for (const auto& entry : fs::directory_iterator(disk(n)))
        now[std::to_string(n) + "/" + entry.path().filename().string()] = read_host(entry.path());
    return now;
  }

  // Joins from a:\ with disk 1 in the drive, answering BOXES in turn, and
  // checks each box's title.
  void join(const std::vector<Box>& boxes) {
    insert(1);
    window.split = false;
    window.source_directory = "a:\\";
    window.destination_directory = "c:\\dest";
    select("data.001");
    std::vector<Reply> replies;
    for (const auto& box : boxes) {
      const int n = box.insert;
      const auto action = [this, n] {
        if (n > 0) insert(n);
      };
      switch (box.answer) {
        case 'o':
          replies.push_back(Reply::ok(action));
          break;
        case 'c':
          replies.push_back(Reply::cancel(action));
          break;
        case 'y':
          replies.push_back(Reply::yes(action));
          break;
        default:
          replies.push_back(Reply::no(action));
          break;
      }
    }
    dialogs.script(std::move(replies));
    go();
    ASSERT_EQ(dialogs.boxes.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
      EXPECT_EQ(dialogs.boxes[i].title, boxes[i].title)
          << "box " << i << ": " << dialogs.boxes[i].text;
  }
};

struct RepairCase {
  const char* what;
  int recovery;
  std::vector<Damaged> damage;
  int lost;  // the split file the last disk is asked for
  std::vector<Box> boxes;
  const char* repaired;  // the names the last box but one gives; nullptr: not repaired
  const char* refusal;   // the last box's text when refused; nullptr: none
};

const Box kNext[kDisks + 1] = {{},
                               {"Insert Next Disk", 'o', 1},
                               {"Insert Next Disk", 'o', 2},
                               {"Insert Next Disk", 'o', 3},
                               {"Insert Next Disk", 'o', 4}};
const Box kCannotOpen{"File Error", 'o'};
const Box kNoOtherDisk{"Question", 'n'};
const Box kLastDiskIn{"Insert Last Disk", 'o', kDisks};
const Box kRepaired{"Split Files Repaired", 'o'};
const Box kFinished{"Join Finished", 'o'};
const Box kRefused{"Repair Error", 'o'};

const RepairCase kRepairCases[] = {
    {"middle missing",
     1,
     {{Damage::kMissing, 2}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kNext[3], kNext[4], kRepaired, kFinished},
     "data.002",
     nullptr},
    {"first missing",
     1,
     {{Damage::kMissing, 1}},
     1,
     {kCannotOpen, kNoOtherDisk, kLastDiskIn, kNext[2], kNext[3], kNext[4], kRepaired, kFinished},
     "data.001",
     nullptr},
    {"last missing, on the last disk",
     1,
     {{Damage::kMissing, 4}},
     4,
     {kNext[2], kNext[3], kNext[4], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRepaired, kFinished},
     "data.004",
     nullptr},
    {"last longer than the stored size allows",
     1,
     {{Damage::kLonger, 4}},
     4,
     {kNext[2], kNext[3], kNext[4], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRepaired, kFinished},
     "data.004",
     nullptr},
    {"a later disk damaged too, two to spare",
     2,
     {{Damage::kMissing, 2}, {Damage::kFlipped, 3}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kNext[3], kNext[4], kRepaired, kFinished},
     "data.002, data.003",
     nullptr},
    {"last disk question cancelled",
     1,
     {{Damage::kMissing, 2}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, {"Insert Last Disk", 'c'}},
     nullptr,
     nullptr},
    {"a later disk prompt cancelled",
     1,
     {{Damage::kMissing, 2}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, {"Insert Next Disk", 'c'}, {"ERROR", 'o'}},
     nullptr,
     nullptr},
    {"no recovery data",
     0,
     {{Damage::kMissing, 2}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRefused},
     nullptr,
     "The split files cannot be repaired: data.par2 is not on the disk in drive 'a:\\'."},
    {"more lost than recovery",
     1,
     {{Damage::kMissing, 2}, {Damage::kFlipped, 3}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kNext[3], kNext[4], kRefused},
     nullptr,
     "The split files cannot be repaired: 2 slices are missing and there is 1 recovery slice."},
    {"a split file already joined is longer",
     1,
     {{Damage::kLonger, 3}},
     4,
     {kNext[2], kNext[3], kNext[4], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRefused},
     nullptr,
     "The split files cannot be repaired: the split files joined before data.004 hold more or "
     "less than the recovery data gives."},
    {"a split file already joined differs",
     1,
     {{Damage::kFlipped, 1}, {Damage::kMissing, 2}},
     2,
     {kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRefused},
     nullptr,
     "The split files cannot be repaired: data.001 as joined does not match the recovery data."},
};

class FloppyRepairCases : public FloppyRepairJoin,
                          public testing::WithParamInterface<RepairCase> {};

TEST_P(FloppyRepairCases, RebuildsFromTheLastDiskOrEndsWithNothingWritten) {
  const RepairCase& c = GetParam();
  put_on_disks(split("data.bin", c.recovery));
  ASSERT_TRUE(fs::exists(disk(kDisks) / "data.004")) << "one split file per disk";
  ASSERT_FALSE(fs::exists(disk(kDisks) / "data.005"));
  for (const auto& damaged : c.damage) damage(damaged);
  const auto damaged_disks = disks_now();

  join(c.boxes);

  EXPECT_TRUE(disks_now() == damaged_disks) << "the disks are read, never written";
  for (const auto& box : dialogs.boxes) {
    if (box.title == "Insert Last Disk") {
      EXPECT_THAT(box, IsBox(last_disk_text(c.lost), 1, box.title));
    }
  }
  if (c.repaired) {
    const auto& box = dialogs.boxes[dialogs.boxes.size() - 2];
    EXPECT_THAT(box, IsBox(std::string("Rebuilt from the recovery data: ") + c.repaired +
                               ". The split files on the disk were left as they were.",
                           kInformation, "Split Files Repaired"));
    EXPECT_TRUE(read_file("c:\\dest\\data.bin") == read_file("c:\\src\\data.bin"));
    EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{"data.bin"});
    for (const auto& damaged : c.damage)
      EXPECT_THAT(notices,
                  testing::Contains("Split file rebuilt from the recovery data: a:\\data.00" +
                                    std::to_string(damaged.number)));
  } else {
    if (c.refusal) {
      EXPECT_THAT(dialogs.boxes.back(), IsBox(c.refusal, kCritical, "Repair Error"));
    }
    EXPECT_TRUE(list_dir("c:\\dest").empty()) << "the unfinished file goes";
    expect_full_end();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FloppyRepairCases, testing::ValuesIn(kRepairCases),
                         [](const testing::TestParamInfo<RepairCase>& param_info) {
                           std::string name;
                           for (const char* p = param_info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The recovery files of another set under this set's names on the last
// disk: they protect other files, and rebuild nothing of this set.
TEST_F(FloppyRepairJoin, AnotherSetsRecoveryDataIsRefused) {
  auto files = split("data.bin", 1);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".par2"); });
  write_random_file("c:\\src\\other.bin", 17000, 31);
  for (const auto& [name, bytes] : split("other.bin", 1))
    if (name.ends_with(".par2")) files["data" + name.substr(5)] = bytes;
  put_on_disks(files);
  ASSERT_TRUE(fs::exists(disk(kDisks) / "data.par2"));
  damage({Damage::kMissing, 2});

  join({kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRefused});

  EXPECT_THAT(dialogs.boxes.back(), IsBox("The split files cannot be repaired: data.par2 protects "
                                          "files that are not split files of this set.",
                                          kCritical, "Repair Error"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
}

// An index whose slices are 512 MiB: holding the split files from the lost
// one on would pass the memory a repair may use, so it is refused before
// any later disk is asked for.
TEST_F(FloppyRepairJoin, ARepairPastTheMemoryBoundIsRefusedBeforeAnotherDisk) {
  auto files = split("data.bin", 1);
  std::map<std::string, std::string> protected_files;
  for (int n = 1; n <= kDisks; ++n) {
    const std::string name = "data.00" + std::to_string(n);
    protected_files[name] = files[name];
  }
  const std::string index = testing_support::huge_slice_index(protected_files);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".par2"); });
  files["data.par2"] = index;
  put_on_disks(files);
  damage({Damage::kMissing, 2});

  join({kNext[2], kCannotOpen, kNoOtherDisk, kLastDiskIn, kRefused});

  EXPECT_THAT(dialogs.boxes.back(),
              IsBox("The split files cannot be repaired: the repair would hold 1,610,612,736 "
                    "bytes in memory, more than the 1,073,741,824 bytes it may use.",
                    kCritical, "Repair Error"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
}

}  // namespace
