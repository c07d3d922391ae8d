// A raw join offers the name the set's rejoin batch file rebuilds.

#include "engine/join/rejoin_batch_name.h"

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

// How far the copy lines of a batch file reach: a hundred counts only when
// each one below it is named too.
TEST_F(RejoinBatchName, ReachesAsFarAsItsCopyLinesNameTheSplitFiles) {
  const auto lines_of_batch = [](const char* base, int piece_count) {
    std::string text;
    for (const auto& line : formats::rejoin_batch_lines(base, "set.bin", piece_count))
      text += line + "\r\n";
    return text;
  };
  const struct {
    const char* what;
    const char* base;
    std::string batch;  // "" for no batch file
    std::optional<int> reach;
  } cases[] = {
      {"no batch file", "set", "", std::nullopt},
      {"the seven lines", "set", lines_of_batch("set", 3), 99},
      {"a line for each further hundred", "set", lines_of_batch("set", 250), 299},
      {"a percent in the base", "50%", lines_of_batch("50%", 120), 199},
      {"unquoted", "set", "copy /b set.0?? set.bin\r\n", 99},
      {"a hundred skipped", "set", "copy /b set.0?? x\r\ncopy /b x + set.2?? x\r\n", 99},
      {"another set's pattern", "set", "copy /b \"other.0??\" x\r\n", 0},
      {"no copy line", "set", "@echo off\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = std::string("c:\\src\\") + c.base + ".bat";
    std::filesystem::remove(host(path));
    if (!c.batch.empty()) write_file(path, c.batch);
    EXPECT_EQ(engine::rejoin_batch_reach("c:\\src", c.base), c.reach);
  }
}

}  // namespace
