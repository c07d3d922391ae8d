// Where a set's files lie in a folder, and the header record read from a
// channel, which stops just past the record.

#include "engine/set/set_files.h"

#include "formats/set_format.h"
#include "platform/channels.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(SetFilePaths, FolderJoinedOnce) {
  EXPECT_EQ(engine::split_file_path("c:\\dest", "data", 3), "c:\\dest\\data.003");
  EXPECT_EQ(engine::split_file_path("a:\\", "data", 3), "a:\\data.003");
  // Leading and trailing spaces of the whole path are removed.
  EXPECT_EQ(engine::split_file_path(" c:\\dest", "data", 1), "c:\\dest\\data.001");
  EXPECT_EQ(engine::batch_file_path("a:\\", "data"), "a:\\data.bat");
  EXPECT_EQ(engine::batch_file_path("c:\\dest", ""), "c:\\dest\\.bat");
  EXPECT_EQ(engine::checksum_file_path("a:\\", "data"), "a:\\data.sha256");
  EXPECT_EQ(engine::checksum_file_path("c:\\dest", "data"), "c:\\dest\\data.sha256");
}

class ReadHeader : public testing_support::TempHome {};

TEST_F(ReadHeader, LeavesTheChannelAtTheFirstDataByte) {
  const struct {
    const char* what;
    std::string bytes;
    bool found;
    std::int64_t next_position;  // of channel 1 after the read, from 1
  } cases[] = {
      {"a record", formats::header_record("x.bin", 4) + "DATA", true, 11},
      {"no end mark", std::string(300, 'x'), false, 256},
      {"a file shorter than the limit", "x.bin   9", false, 10},
  };
  for (const auto& c : cases) {
    write_file("c:\\first.001", c.bytes);
    auto& channels = platform::channels();
    channels.open(1, "c:\\first.001", platform::Access::kReadBytes);
    const auto header = engine::read_header(channels, 1, static_cast<std::int64_t>(c.bytes.size()));
    EXPECT_EQ(header.has_value(), c.found) << c.what;
    EXPECT_EQ(channels.position(1), c.next_position) << c.what;
    channels.close(1);
  }
}

}  // namespace
