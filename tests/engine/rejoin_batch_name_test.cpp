// A raw join offers the name the set's rejoin batch file rebuilds.

#include "engine/rejoin_batch_name.h"

#include "formats/set_format.h"
#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::random_bytes;
using testing_support::Reply;

class RejoinBatchName : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
  }
};

// A raw split writes the batch file; the raw join of its set offers the name.
TEST_F(RejoinBatchName, ARawJoinOffersTheNameOfTheBatchFileBesideTheSet) {
  for (const std::string name : {"report 100%.txt", "caf\u00e9 & co.bin", "plain"}) {
    SCOPED_TRACE(name);
    const std::string data = random_bytes(3000, 4);
    write_file("c:\\src\\" + name, data);
    window.split = true;
    window.raw_split = true;
    window.destination_directory = "c:\\src";
    window.size = ui::SizeOption::kKb;
    window.size_box = "1";
    select(name);
    dialogs = {};
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    ASSERT_EQ(dialogs.pending(), 0u);

    window.split = false;
    window.destination_directory = "c:\\dest";
    select(formats::base_name(name) + ".001");
    dialogs = {};
    dialogs.script({Reply::ok(), Reply::typed(name), Reply::ok()});
    go();

    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, "Original Filename");
    EXPECT_EQ(dialogs.boxes[1].default_text, name);
    EXPECT_TRUE(read_file("c:\\dest\\" + name) == data);
    for (const auto& file : list_dir("c:\\src"))
      if (file != name) std::filesystem::remove(host("c:\\src\\" + file));
    std::filesystem::remove(host("c:\\dest\\" + name));
  }
}

// The file is read through the platform: a missing file, or an open that
// fails, offers no name.
TEST_F(RejoinBatchName, ReadsTheFileBesideTheSetOrOffersNothing) {
  EXPECT_EQ(engine::rejoin_batch_name("c:\\src", "set"), std::nullopt);
  write_file("c:\\src\\set.bat", "copy /b \"set.0??\" \"set.bin\"\r\n");
  EXPECT_EQ(engine::rejoin_batch_name("c:\\src", "set"), "set.bin");
  testing_support::inject_fault(platform::FaultOp::kOpen, 1, EIO);
  EXPECT_EQ(engine::rejoin_batch_name("c:\\src", "set"), std::nullopt);
}

}  // namespace
