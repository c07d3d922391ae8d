// What a run works on is taken once, when "&Go!" is pressed: the lists may
// be browsed while it yields, and the run goes on with the folders it was
// started with. Here the window's folders change at the run's first yield,
// as a click in the lists would change them.

#include "platform/drive_map.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::Reply;

class InputsTakenAtGo : public testing_support::EngineTest {
 protected:
  // At the first yield (the copy's), CHANGE runs once.
  void at_first_yield(std::function<void()> change) {
    dialogs.on_yield = [this, change = std::move(change)] {
      if (dialogs.yields == 1) change();
    };
  }
};

TEST_F(InputsTakenAtGo, ASplitKeepsTheDestinationItStartedWith) {
  make_dir("c:\\other");
  const std::string data = testing_support::random_bytes(30000, 5);
  write_file("c:\\src\\big.bin", data);
  select("big.bin");
  window.size = ui::SizeOption::kKb;
  window.size_box = "10";  // three split files of two blocks each
  at_first_yield([this] { window.destination_directory = "c:\\other"; });
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_GE(dialogs.yields, 1);
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"big.001", "big.002", "big.003"}));
  EXPECT_TRUE(list_dir("c:\\other").empty());
  EXPECT_THAT(dialogs.boxes.back(),
              IsBox(" 3 files were created in \"c:\\dest\"", 64, "Split Finished"));
  const std::string first = read_file("c:\\dest\\big.001");
  EXPECT_TRUE(first.substr(first.find('/') + 1) + read_file("c:\\dest\\big.002") +
                  read_file("c:\\dest\\big.003") ==
              data);
  expect_full_end();
}

// A floppy join never deletes a split file, even when the source list is
// moved to a folder on c: while the first one is read: each next disk is
// still asked for, and every disk keeps its split file.
TEST_F(InputsTakenAtGo, AFloppyJoinStaysAFloppyJoin) {
  choose_join_with_room();
  window.delete_split = true;
  add_drive('a');
  const std::string data = testing_support::random_bytes(36000, 6);
  std::vector<fs::path> disks;
  for (int n = 1; n <= 3; ++n) {
    disks.push_back(root_ / ("disk" + std::to_string(n)));
    fs::create_directories(disks.back());
    const std::string name = "set.00" + std::to_string(n);
    const std::string header = n == 1 ? "data.bin   36000/" : "";
    std::ofstream(disks.back() / name, std::ios::binary)
        << header << data.substr(static_cast<std::size_t>(n - 1) * 12000, 12000);
  }
  const auto insert = [this, &disks](int n) {
    return Reply::ok(
        [&disks, n] { platform::map_drive('a', disks[static_cast<std::size_t>(n - 1)]); });
  };
  platform::map_drive('a', disks[0]);
  window.source_directory = "a:\\";
  select("set.001");
  at_first_yield([this] {
    window.source_directory = "c:\\src";
    window.file_directory = "c:\\src";
  });
  dialogs.script({insert(2), insert(3), Reply::ok()});

  go();

  ASSERT_GE(dialogs.yields, 1);
  const std::string next = "Please insert next disk in drive 'a:\\'";
  EXPECT_THAT(
      dialogs.boxes,
      ElementsAre(IsBox(next, 1, "Insert Next Disk"), IsBox(next, 1, "Insert Next Disk"),
                  IsBox("File \"data.bin\" was created in \"c:\\dest\"", 64, "Join Finished")));
  EXPECT_TRUE(read_file("c:\\dest\\data.bin") == data);
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(fs::exists(disks[static_cast<std::size_t>(n - 1)] / ("set.00" + std::to_string(n))))
        << n;
  expect_full_end();
}

}  // namespace
