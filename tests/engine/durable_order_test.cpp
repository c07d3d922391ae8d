// Durable before destructive: the order in which the platform services are
// called, recorded through the fault seam. A split file or a source is
// deleted only after the data that replaces it, and the folder entry that
// holds it, were flushed to the disk; a run that deletes nothing flushes
// nothing.

#include "platform/faults.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::FaultOp;
using testing_support::Reply;

struct Event {
  FaultOp op;
  int channel;
};

std::vector<Event>& events() {
  static std::vector<Event> recorded;
  return recorded;
}

void record(FaultOp op, int channel) {
  events().push_back({op, channel});
}

constexpr int kAnyChannel = platform::kAnyChannel;

class DurableOrder : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = testing_support::random_bytes(50000, 12);  // at 20 KB: three split files
    write_file("c:\\src\\data.bin", source);
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";
  }
  void TearDown() override {
    platform::install_fault_check(nullptr);
    EngineTest::TearDown();
  }
  void go_recorded() {
    events().clear();
    platform::install_fault_check(&record);
    go();
    platform::install_fault_check(nullptr);
  }
  // The set the split wrote in c:\\dest is joined back into c:\\src.
  void choose_join_from_dest() {
    std::filesystem::remove(host("c:\\src\\data.bin"));
    choose_join_with_room();
    window.source_directory = "c:\\dest";
    select("data.001");
    window.destination_directory = "c:\\src";
  }
  static int count(FaultOp op, int channel) {
    int n = 0;
    for (const auto& e : events()) n += e.op == op && e.channel == channel;
    return n;
  }

  std::string source;
};

TEST_F(DurableOrder, SplitFlushesEverySplitFileAndTheFolderBeforeDeletingTheSource) {
  window.delete_orig = true;
  dialogs.script({Reply::yes(), Reply::ok()});
  go_recorded();
  ASSERT_FALSE(exists("c:\\src\\data.bin")) << "the source was not deleted";

  // The one delete is the source's; before it, after the last write of a
  // split file, each of the three split files and the folder were flushed.
  ASSERT_EQ(count(FaultOp::kDelete, kAnyChannel), 1);
  int flushes_since_last_write = 0;
  for (const auto& e : events()) {
    if (e.op == FaultOp::kWriteBlock || e.op == FaultOp::kWriteByte) flushes_since_last_write = 0;
    if (e.op == FaultOp::kFlush) ++flushes_since_last_write;
    if (e.op == FaultOp::kDelete) break;
  }
  EXPECT_EQ(flushes_since_last_write, 4);
}

TEST_F(DurableOrder, JoinFlushesTheRebuiltDataBeforeEachSplitFileIsDeleted) {
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  choose_join_from_dest();
  window.delete_split = true;
  dialogs.script({Reply::ok()});
  go_recorded();
  ASSERT_TRUE(read_file("c:\\src\\data.bin") == source);
  EXPECT_TRUE(list_dir("c:\\dest").empty()) << "split files were left";

  // Every delete of a split file follows a flush of the rebuilt file (channel
  // 1, or the rename's folder) with no write to it in between; the folder
  // that holds the hidden file was flushed before the first.
  int deletes = 0;
  bool written_since_flush = false, folder_flushed = false;
  for (const auto& e : events()) {
    if ((e.op == FaultOp::kWriteBlock || e.op == FaultOp::kWriteByte) && e.channel == 1)
      written_since_flush = true;
    if (e.op == FaultOp::kFlush && e.channel == 1) written_since_flush = false;
    if (e.op == FaultOp::kFlush && e.channel == kAnyChannel) folder_flushed = true;
    if (e.op == FaultOp::kDelete) {
      ++deletes;
      EXPECT_FALSE(written_since_flush) << "split file deleted before its data was flushed";
      EXPECT_TRUE(folder_flushed) << "split file deleted before the folder was flushed";
    }
  }
  EXPECT_EQ(deletes, 3);
}

TEST_F(DurableOrder, RunsThatDeleteOrReplaceNothingFlushNothing) {
  dialogs.script({Reply::yes(), Reply::ok()});
  go_recorded();
  EXPECT_EQ(count(FaultOp::kFlush, kAnyChannel) + count(FaultOp::kFlush, 1), 0);

  choose_join_from_dest();
  dialogs.script({Reply::ok()});
  go_recorded();
  ASSERT_TRUE(read_file("c:\\src\\data.bin") == source);
  EXPECT_EQ(count(FaultOp::kFlush, kAnyChannel) + count(FaultOp::kFlush, 1), 0);
}

}  // namespace
