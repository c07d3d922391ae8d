// A run the user stops halfway (the stop request seen after a yield): it
// ends as a failure does, with no box, and leaves no output that would look
// finished; the files it read stay as they were.

#include "platform/channels.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::random_bytes;
using testing_support::Reply;

class StopTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
  }

  // The stop is asked for during yield number AT.
  void stop_at_yield(int at) {
    dialogs.on_yield = [this, at] { dialogs.stop = dialogs.yields == at; };
  }

  // The final reset alone: the selection stays, the lists are not re-read.
  void expect_final_reset(const std::string& source_path) const {
    EngineTest::expect_final_reset(source_path);
    if (HasFatalFailure()) return;
    EXPECT_EQ(dialogs.pointers.back(), ui::Pointer::kArrow);
    EXPECT_EQ(dialogs.pending(), 0u);
  }
};

// 150,000 bytes in split files of 51,200 (ten blocks, five yields each).
TEST_F(StopTest, ASplitStoppedHalfwayLeavesNoSplitFileAndTheSourceAsItWas) {
  const struct {
    const char* what;
    bool raw;
    int stop_at;
  } cases[] = {
      {"in the first split file", false, 2},
      {"in the second split file", false, 8},
      {"in the last split file of a raw split", true, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(host("c:\\dest"));
    make_dir("c:\\dest");
    write_file("c:\\dest\\keep.txt", "not this run's");
    const std::string source = random_bytes(150'000, 5);
    write_file("c:\\src\\data.bin", source);
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "50";
    window.raw_split = c.raw;
    window.delete_orig = true;  // a stopped split never gets that far
    dialogs = {};
    dialogs.script({Reply::yes()});
    stop_at_yield(c.stop_at);
    window.progress_history.clear();

    go();

    EXPECT_EQ(dialogs.yields, c.stop_at);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{
                                   "Do you want to create  3 split files of 51,200 bytes each?"});
    EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{"keep.txt"});
    EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
    expect_final_reset("c:\\src\\data.bin");
  }
}

TEST_F(StopTest, TheStopIsLogged) {
  write_file("c:\\src\\data.bin", random_bytes(150'000, 5));
  select("data.bin");
  window.size = ui::SizeOption::kKb;
  window.size_box = "50";
  start_logging();
  dialogs.script({Reply::yes()});
  stop_at_yield(3);

  go();

  const auto lines = log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Stopped at the user's request.");
  EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{});
}

// A floppy set: the disks already taken out cannot be looked at; only the
// split file on the disk in the drive goes.
TEST_F(StopTest, AFloppySplitRemovesOnlyWhatIsOnTheDiskInTheDrive) {
  const fs::path first = add_drive('a');
  const fs::path second = root_ / "disk2";
  fs::create_directories(second);
  write_file("a:\\other.txt", "the user's");
  window.destination_directory = "a:\\";
  write_file("c:\\src\\data.bin", random_bytes(150'000, 5));
  select("data.bin");
  window.size = ui::SizeOption::kKb;
  window.size_box = "50";
  dialogs.script(
      {Reply::yes(), Reply::yes(), Reply::ok([&] { platform::map_drive('a', second); })});
  stop_at_yield(7);  // in the second split file, on the second disk

  go();

  std::vector<std::string> on_first;
  for (const auto& entry : fs::directory_iterator(first))
    on_first.push_back(entry.path().filename().string());
  std::sort(on_first.begin(), on_first.end());
  EXPECT_EQ(on_first, (std::vector<std::string>{"data.001", "other.txt"}));
  EXPECT_TRUE(fs::is_empty(second));
  expect_final_reset("c:\\src\\data.bin");
}

// A header set of three split files, 60,000 data bytes each but the last.
class StopJoinTest : public StopTest {
 protected:
  void SetUp() override {
    StopTest::SetUp();
    window.split = false;
    data = random_bytes(150'000, 9);
    write_file("c:\\src\\set.001", "data.bin   150000/" + data.substr(0, 60'000));
    write_file("c:\\src\\set.002", data.substr(60'000, 60'000));
    write_file("c:\\src\\set.003", data.substr(120'000));
    for (int n = 1; n <= 3; ++n) before.push_back(read_file(piece(n)));
    select("set.001");
  }
  static std::string piece(int n) { return "c:\\src\\set.00" + std::to_string(n); }

  std::string data;
  std::vector<std::string> before;
};

TEST_F(StopJoinTest, AJoinStoppedHalfwayLeavesNoRebuiltFileAndKeepsTheSet) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over a file the user let it overwrite" : "a new file");
    if (existed) write_file("c:\\dest\\data.bin", "old");
    dialogs = {};
    if (existed) dialogs.script({Reply::yes()});
    stop_at_yield(8);  // in the second split file

    go();

    EXPECT_EQ(dialogs.yields, 8);
    // Nothing half-made; an older file of that name is as it was.
    EXPECT_EQ(list_dir("c:\\dest"),
              existed ? std::vector<std::string>{"data.bin"} : std::vector<std::string>{});
    if (existed) {
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), "old");
    }
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(read_file(piece(n)) == before[n - 1]) << n;
    expect_final_reset("c:\\src\\set.001");
  }
}

TEST_F(StopJoinTest, TheDataOfSplitFilesAlreadyDeletedIsKept) {
  window.delete_split = true;
  dialogs.script({Reply::ok()});  // where that data is kept
  stop_at_yield(8);               // in the second split file; the first is deleted by then

  go();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "Warning");
  EXPECT_FALSE(exists(piece(1)));
  // The data, and the record of it for a join run again (".set.parvix-join").
  const auto kept = list_dir("c:\\dest");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1], ".set.parvix-join");
  EXPECT_TRUE(read_file("c:\\dest\\" + kept[0]) == data.substr(0, 60'000));
  EXPECT_TRUE(read_file(piece(2)) == before[1]);
  EXPECT_TRUE(read_file(piece(3)) == before[2]);
  expect_final_reset("c:\\src\\set.001");
}

// A join run again after that stop reopens the kept data only as the very
// file its record names: never through a link, never another file put at
// that name (even one with the same bytes), never one with other links, and
// not when a link is swapped in just before the open. Whatever it finds,
// the file a link leads to stays as it was.
TEST_F(StopJoinTest, TheRerunReopensOnlyTheKeptFileItRecorded) {
  const std::string victim = "c:\\src\\victim.txt";
  // Longer than the kept data: cut to its length, it would show.
  const std::string victim_bytes = random_bytes(100'000, 77);
  const std::string kRefused = "', which is not the file it recorded; both are left as they are.";
  const struct {
    const char* what;
    // Done to the kept file (its host path) before the rerun.
    std::function<void(const fs::path& kept, const fs::path& target)> before;
    bool swap_at_the_open;  // the kept file becomes a link just before the rerun opens it
    bool refused_before;    // the record's check finds the file is not the one recorded
    bool finished;          // the rerun ends with the whole file
  } cases[] = {
      {"left as it was", [](const fs::path&, const fs::path&) {}, false, false, true},
      {"a link to another file at its name",
       [](const fs::path& kept, const fs::path& target) {
         fs::remove(kept);
         fs::create_symlink(target, kept);
       },
       false, true, false},
      {"another file with the same bytes at its name",
       [](const fs::path& kept, const fs::path&) {
         const fs::path copy = kept.string() + ".copy";
         fs::copy_file(kept, copy);
         fs::rename(copy, kept);
       },
       false, true, false},
      {"a second link to the kept file",
       [](const fs::path& kept, const fs::path&) {
         fs::create_hard_link(kept, kept.parent_path() / "second-name");
       },
       false, true, false},
      {"a link swapped in at the open", [](const fs::path&, const fs::path&) {}, true, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(host("c:\\dest"));
    make_dir("c:\\dest");
    for (int n = 1; n <= 3; ++n) write_file(piece(n), before[n - 1]);
    write_file(victim, victim_bytes);
    window.delete_split = true;
    dialogs = {};
    notices.clear();
    dialogs.script({Reply::ok()});
    stop_at_yield(8);
    select("set.001");
    go();
    const auto hidden = list_dir("c:\\dest");
    ASSERT_EQ(hidden.size(), 2u) << testing::PrintToString(dialogs.texts()) << dialogs.yields;
    const std::string kept_name = "c:\\dest\\" + hidden[0];
    const fs::path kept = host(kept_name);
    c.before(kept, host(victim));
    if (c.swap_at_the_open)
      testing_support::inject_action(
          platform::FaultOp::kOpen, 1,
          [&] {
            fs::remove(kept);
            fs::create_symlink(host(victim), kept);
          },
          1);

    dialogs = {};
    dialogs.on_yield = nullptr;
    // Continued: no box but the end's; refused: the missing first split file
    // or the failed open is said in one box.
    dialogs.script({Reply::ok()});
    select("set.001");
    go();
    testing_support::clear_faults();

    EXPECT_TRUE(read_file(victim) == victim_bytes);
    const bool said_refused =
        std::any_of(notices.begin(), notices.end(), [&](const std::string& notice) {
          return notice == "The record 'c:\\dest\\.set.parvix-join' names '" + kept_name + kRefused;
        });
    EXPECT_EQ(said_refused, c.refused_before) << testing::PrintToString(notices);
    if (c.finished) {
      EXPECT_TRUE(read_file("c:\\dest\\data.bin") == data);
      continue;
    }
    EXPECT_FALSE(exists("c:\\dest\\data.bin"));
    // The split files not yet joined are still there, and so is the record.
    EXPECT_TRUE(read_file(piece(2)) == before[1]);
    EXPECT_TRUE(read_file(piece(3)) == before[2]);
    EXPECT_TRUE(exists("c:\\dest\\.set.parvix-join"));
  }
}

}  // namespace
