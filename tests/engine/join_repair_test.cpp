// The join of a set with recovery data beside it: a split file missing,
// short or damaged is rebuilt in memory and the join goes on, leaving the
// split files on the disk as they were; a set with more lost than the
// recovery data holds is refused before anything is written. And a split
// without recovery data over an old set leaves none of the old set's.

#include "formats/checksums.h"
#include "formats/number_text.h"
#include "formats/par2_packets.h"
#include "platform/disk_free.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/huge_slice_index.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;
using testing_support::Reply;

constexpr std::size_t kFileSize = 23456;  // five split files of 5,000 data bytes
constexpr int kInformation = 64;
constexpr int kCritical = 16;

enum class Damage { kMissing, kShort, kFlipped };

struct Damaged {
  Damage how;
  const char* name;
};

class JoinRepair : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    write_random_file("c:\\src\\data.bin", kFileSize, 11);
  }

  // Splits data.bin into c:\sets with RECOVERY split files' worth of
  // recovery data and keeps what the folder held.
  void split(int recovery, bool raw = false, bool checksum = false,
             const std::string& source = "data.bin") {
    make_dir("c:\\sets");
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "4.8828125";  // 5,000 bytes
    window.raw_split = raw;
    window.checksum_file = checksum;
    window.recovery = {recovery, false};
    window.source_directory = "c:\\src";
    window.destination_directory = "c:\\sets";
    select(source);
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    ASSERT_EQ(dialogs.boxes.back().title, "Split Finished");
    dialogs.boxes.clear();
    window.lists_reread = 0;
    for (const auto& name : list_dir("c:\\sets")) written_[name] = read_file("c:\\sets\\" + name);
  }

  void damage(const Damaged& damaged) {
    const std::string path = std::string("c:\\sets\\") + damaged.name;
    switch (damaged.how) {
      case Damage::kMissing:
        fs::remove(host(path));
        break;
      case Damage::kShort:
        fs::resize_file(host(path), 1200);
        break;
      case Damage::kFlipped: {
        std::string bytes = read_file(path);
        for (std::size_t i = 2000; i < 2010; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x21);
        write_file(path, bytes);
        break;
      }
    }
  }

  // Joins from c:\sets, SELECTED chosen in its list, answering each box in
  // turn (and the name prompt of a raw set).
  void join(const std::string& selected, std::vector<Reply> replies) {
    window.split = false;
    window.checksum_file = false;
    window.source_directory = "c:\\sets";
    window.destination_directory = "c:\\dest";
    select(selected);
    dialogs.script(std::move(replies));
    go();
  }

  // What c:\sets holds, by name.
  std::map<std::string, std::string> sets_now() const {
    std::map<std::string, std::string> now;
    for (const auto& name : list_dir("c:\\sets")) now[name] = read_file("c:\\sets\\" + name);
    return now;
  }

  std::map<std::string, std::string> written_;
};

// Each way a split file is lost, in a header set with one split file's
// worth of recovery data and in one with two; and damage past what the
// recovery data holds, which is refused with nothing written.
TEST_F(JoinRepair, RebuildsWhatIsLostOrRefusesBeforeWriting) {
  const struct {
    const char* what;
    int recovery;
    std::vector<Damaged> damage;
    const char* selected;
    const char* repaired;  // the box's names; nullptr: refused
    const char* refusal;
  } cases[] = {
      {"missing first", 1, {{Damage::kMissing, "data.001"}}, "data.003", "data.001", nullptr},
      {"missing middle", 1, {{Damage::kMissing, "data.003"}}, "data.001", "data.003", nullptr},
      {"missing last", 1, {{Damage::kMissing, "data.005"}}, "data.001", "data.005", nullptr},
      {"short", 1, {{Damage::kShort, "data.002"}}, "data.001", "data.002", nullptr},
      {"flipped bytes", 1, {{Damage::kFlipped, "data.004"}}, "data.001", "data.004", nullptr},
      {"header damaged", 1, {{Damage::kFlipped, "data.001"}}, "data.001", "data.001", nullptr},
      {"two lost, two to spare",
       2,
       {{Damage::kMissing, "data.001"}, {Damage::kFlipped, "data.005"}},
       "data.002",
       "data.001, data.005",
       nullptr},
      {"more damage than recovery",
       1,
       {{Damage::kMissing, "data.002"}, {Damage::kFlipped, "data.004"}},
       "data.001",
       nullptr,
       "The split files cannot be repaired: 2 slices are missing and there is 1 recovery slice."},
      {"short past two slices",
       1,
       {{Damage::kShort, "data.003"}, {Damage::kMissing, "data.005"}},
       "data.001",
       nullptr,
       "The split files cannot be repaired: 2 slices are missing and there is 1 recovery slice."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    written_.clear();
    split(c.recovery);
    for (const auto& damaged : c.damage) damage(damaged);
    const auto damaged_set = sets_now();
    if (c.repaired) {
      join(c.selected, {Reply::ok(), Reply::ok()});
      ASSERT_EQ(dialogs.boxes.size(), 2u);
      EXPECT_THAT(dialogs.boxes[0],
                  IsBox(std::string("Rebuilt from the recovery data: ") + c.repaired +
                            ". The split files on the disk were left as they were.",
                        kInformation, "Split Files Repaired"));
      EXPECT_EQ(dialogs.boxes[1].title, "Join Finished");
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
      for (const auto& damaged : c.damage)
        EXPECT_THAT(
            notices,
            testing::Contains(std::string("Split file rebuilt from the recovery data: c:\\sets\\") +
                              damaged.name));
    } else {
      join(c.selected, {Reply::ok()});
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_THAT(dialogs.boxes[0], IsBox(c.refusal, kCritical, "Repair Error"));
      expect_full_end();
    }
    EXPECT_TRUE(list_dir("c:\\dest").size() == (c.repaired ? 1u : 0u)) << "nothing else written";
    EXPECT_EQ(sets_now(), damaged_set) << "the split files stay as they were";
    fs::remove_all(host("c:\\sets"));
    fs::remove_all(host("c:\\dest"));
    make_dir("c:\\dest");
    notices.clear();
    dialogs.boxes.clear();
    window.lists_reread = 0;
  }
}

// A raw set (no header record, no stored size) and a set with a checksum
// file: the rebuilt split file is taken in its turn and passes the
// checksum file's check.
TEST_F(JoinRepair, RawSetsAndChecksumFilesTakeTheRebuiltFile) {
  {
    SCOPED_TRACE("raw, last missing");
    split(1, true);
    damage({Damage::kMissing, "data.005"});
    join("data.001", {Reply::ok(), Reply::typed("data.bin"), Reply::ok(), Reply::ok()});
    EXPECT_TRUE(written_.contains("data.vol0+1.par2"));
    ASSERT_EQ(dialogs.boxes.size(), 4u);  // the input box is one
    EXPECT_EQ(dialogs.boxes[2].title, "Split Files Repaired");
    EXPECT_EQ(dialogs.boxes[3].title, "Join Finished");
    EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
  }
  fs::remove_all(host("c:\\sets"));
  fs::remove_all(host("c:\\dest"));
  make_dir("c:\\dest");
  dialogs.boxes.clear();
  {
    SCOPED_TRACE("checksum file, middle flipped");
    split(1, false, true);
    ASSERT_TRUE(written_.contains("data.sha256"));
    damage({Damage::kFlipped, "data.002"});
    join("data.001", {Reply::ok(), Reply::ok()});
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, "Split Files Repaired");
    EXPECT_EQ(dialogs.boxes[1].title, "Join Finished");
    EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
  }
}

// Deleting the split files after a repair: none goes before the rebuilt
// file is whole and has its name, and then all of them go.
TEST_F(JoinRepair, SplitFilesGoOnlyOnceTheRepairedJoinIsWhole) {
  split(1);
  damage({Damage::kFlipped, "data.002"});
  window.delete_split = true;
  std::vector<std::string> at_repair_box;
  join("data.001", {Reply::ok([&] { at_repair_box = list_dir("c:\\sets"); }), Reply::ok()});
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("Rebuilt from the recovery data: data.002.", kInformation,
                                      "Split Files Repaired"));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
  for (const auto& name : at_repair_box) EXPECT_FALSE(name.starts_with("data.0")) << name;

  // The same join failing in the fourth split file deletes none.
  fs::remove_all(host("c:\\sets"));
  fs::remove_all(host("c:\\dest"));
  make_dir("c:\\dest");
  dialogs.boxes.clear();
  written_.clear();
  split(1);
  damage({Damage::kShort, "data.003"});
  const auto damaged_set = sets_now();
  window.delete_split = true;
  testing_support::inject_fault(platform::FaultOp::kWriteBlock, 4, ENOSPC, 1);
  join("data.001", {Reply::ok()});
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(sets_now(), damaged_set);
  EXPECT_TRUE(list_dir("c:\\dest").empty());
}

// A split without recovery data over a set that had some: the old set's
// recovery files go, a link and a file of someone else's stay.
TEST_F(JoinRepair, ASplitWithoutRecoveryRemovesTheOldSetsRecoveryFiles) {
  split(1);
  ASSERT_TRUE(written_.contains("data.par2"));
  write_file("c:\\src\\kept.par2", written_["data.par2"]);
  fs::create_symlink(host("c:\\src\\kept.par2"), host("c:\\sets\\data.vol7+1.par2"));
  write_file("c:\\sets\\data.vol5+1.par2", "notes of my own");
  window.split = true;
  window.recovery = {};
  select("data.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});
  go();
  ASSERT_EQ(dialogs.boxes.back().title, "Split Finished");
  EXPECT_EQ(list_dir("c:\\sets"),
            (std::vector<std::string>{"data.001", "data.002", "data.003", "data.004", "data.005",
                                      "data.vol5+1.par2", "data.vol7+1.par2"}));
  EXPECT_EQ(read_file("c:\\src\\kept.par2"), written_["data.par2"]);
}

// Another set's recovery files under this set's names protect none of its
// split files: the join goes on without them, as without recovery data.
TEST_F(JoinRepair, AnotherSetsRecoveryDataIsNotUsed) {
  write_random_file("c:\\src\\other.bin", kFileSize, 12);
  split(1, false, false, "other.bin");
  const auto other = written_;
  fs::remove_all(host("c:\\sets"));
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "a split file missing" : "the set whole");
    written_.clear();
    split(1);
    for (const auto& name : list_dir("c:\\sets"))
      if (name.ends_with(".par2")) fs::remove(host("c:\\sets\\" + name));
    for (const auto& [name, bytes] : other)
      if (name.ends_with(".par2")) write_file("c:\\sets\\data" + name.substr(5), bytes);
    if (missing) damage({Damage::kMissing, "data.003"});
    notices.clear();

    join("data.001", {Reply::ok()});

    EXPECT_THAT(notices, testing::Contains("The recovery data cannot be used (data.par2 protects "
                                           "no split file of this set); the join goes on without "
                                           "it."));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    if (missing) {
      EXPECT_THAT(dialogs.boxes[0],
                  IsBox("Cannot open file: c:\\sets\\data.003", kCritical, "File Error"));
      EXPECT_TRUE(list_dir("c:\\dest").empty());
    } else {
      EXPECT_EQ(dialogs.boxes[0].title, "Join Finished");
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
    }
    fs::remove_all(host("c:\\sets"));
    fs::remove_all(host("c:\\dest"));
    make_dir("c:\\dest");
    dialogs.boxes.clear();
    window.lists_reread = 0;
  }
}

// An index whose slices are 512 MiB, two of them lost: the rebuild would
// pass the memory a repair may use, so the join is refused before it
// writes, whatever recovery slices there are.
TEST_F(JoinRepair, ARepairPastTheMemoryBoundIsRefusedBeforeWriting) {
  split(1);
  const std::string index = testing_support::huge_slice_index(
      {{"data.001", written_["data.001"]}, {"data.002", written_["data.002"]}});
  for (const auto& name : list_dir("c:\\sets"))
    if (name.ends_with(".par2")) fs::remove(host("c:\\sets\\" + name));
  write_file("c:\\sets\\data.par2", index);
  const auto before = sets_now();

  join("data.001", {Reply::ok()});

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // Two recovery slices and two rebuilt slices of 512 MiB, and the two
  // files kept whole and one being put together.
  const std::int64_t need =
      4 * (std::int64_t{1} << 29) +
      static_cast<std::int64_t>(2 * written_["data.001"].size() + written_["data.002"].size());
  EXPECT_THAT(
      dialogs.boxes[0],
      IsBox("The split files cannot be repaired: the repair would hold " + formats::grouped(need) +
                " bytes in memory, more than the 1,073,741,824 bytes it may use.",
            kCritical, "Repair Error"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(sets_now(), before);
  expect_full_end();
}

}  // namespace
