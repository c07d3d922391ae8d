// File channels: open modes, positions, buffering and the fault seam, each
// at several buffer sizes: one and two bytes (every byte at an edge), a page,
// the program's block and the default.

#include "platform/channels.h"

#include "platform/errors.h"
#include "platform/file_kind.h"
#include "platform/folder_names.h"
#include "tests/support/error_number.h"
#include "tests/support/fault_injection.h"
#include "tests/support/temp_home.h"

#include <errno.h>

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::Access;
using testing_support::error_of;
using testing_support::TempHome;

// The view owns nothing and is good only while the text lives. A temporary such as data.substr()
// may be passed inside a call, because it lives until that whole expression ends.
std::span<const std::byte> bytes_of(const std::string& text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Fills a string of n zeros in place. If the read throws, the string is lost with it, so a test
// that checks what a failed read leaves behind has to pass its own buffer.
std::string read_n(platform::Channels& ch, int channel, std::size_t n) {
  std::string out(n, '\0');
  ch.read(channel, std::as_writable_bytes(std::span(out.data(), out.size())));
  return out;
}

class ChannelsTest : public TempHome, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void TearDown() override {
    // A test stopped midway by an ASSERT or an exception leaves its channels open, so they are
    // closed here, ahead of the base class's teardown.
    ch.close_all();
    TempHome::TearDown();
  }

  // Must stay above ch: members are initialised in declaration order, and ch is built from this
  // value.
  const std::size_t buffer_size = GetParam();
  platform::Channels ch{buffer_size};
};

// kReadBytes accepts a missing file: it opens with length 0 and leaves no file behind. kInputText
// refuses one. kWriteBytes and kOutputText cut "12345" to 0 bytes, while kReadWriteBytes keeps the
// 5 and creates a file that is missing.
TEST_P(ChannelsTest, OpenModesCreateEmptyOrKeepAsDesigned) {
  struct Case {
    Access access;
    bool existing;
    std::int64_t length_after_open;  // -1: the open fails
    bool file_after;                 // a file exists after open and close
  } cases[] = {
      {Access::kReadBytes, true, 5, true},      {Access::kReadBytes, false, 0, false},
      {Access::kWriteBytes, true, 0, true},     {Access::kWriteBytes, false, 0, true},
      {Access::kReadWriteBytes, true, 5, true}, {Access::kReadWriteBytes, false, 0, true},
      {Access::kInputText, true, 5, true},      {Access::kInputText, false, -1, false},
      {Access::kOutputText, true, 0, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    // A new name for each case, so that a file made by one case cannot count as existing in the
    // next.
    const std::string path = "c:\\mode" + std::to_string(i++);
    if (c.existing) write_file(path, "12345");
    if (c.length_after_open < 0) {
      EXPECT_EQ(error_of([&] { ch.open(1, path, c.access); }), 53) << path;
      // A failed open has to leave the number free, since the next case opens channel 1 again.
      EXPECT_FALSE(ch.is_open(1));
    } else {
      ch.open(1, path, c.access);
      EXPECT_EQ(ch.length(1), c.length_after_open) << path;
      ch.close(1);
    }
    EXPECT_EQ(exists(path), c.file_after) << path;
  }
}

TEST_P(ChannelsTest, ChannelRulesAndPathErrors) {
  write_file("c:\\a", "x");
  make_dir("c:\\folder");
  ch.open(2, "c:\\a", Access::kReadBytes);
  // Channel 2 is still open, so a second open on it fails with 55, even with the same file and
  // mode.
  EXPECT_EQ(error_of([&] { ch.open(2, "c:\\a", Access::kReadBytes); }), 55);
  ch.close(2);
  ch.close(2);  // closing a closed channel does nothing
  ch.close(5);
  EXPECT_EQ(error_of([&] { ch.open(1, "c:\\nowhere\\x", Access::kWriteBytes); }), 76);
  EXPECT_EQ(error_of([&] { ch.open(1, "c:\\folder", Access::kReadBytes); }), 75);
  // The open succeeds and the write fails with 54. The result would be 55 if one of the failed
  // opens above had kept channel 1 in use.
  EXPECT_EQ(error_of([&] {
              ch.open(1, "c:\\a", Access::kReadBytes);
              ch.write_byte(1, std::byte{1});
            }),
            54);
  ch.close(1);
  EXPECT_EQ(error_of([&] { ch.length(3); }), 52);
}

TEST_P(ChannelsTest, PositionsCountFromOneAndReadsStopAtTheEnd) {
  write_file("c:\\f", "abcdef");
  ch.open(2, "c:\\f", Access::kReadBytes);
  EXPECT_EQ(ch.position(2), 1);
  EXPECT_EQ(static_cast<char>(ch.read_byte(2)), 'a');
  EXPECT_EQ(read_n(ch, 2, 3), "bcd");
  // One single byte and a block of three make 4 bytes read, so the next one is number 5.
  EXPECT_EQ(ch.position(2), 5);
  // Two bytes, "ef", are left. Asking for three is error 62, not a short result.
  EXPECT_EQ(error_of([&] { read_n(ch, 2, 3); }), 62);
}

// Mixed block and byte traffic across the buffer's edges reads back intact:
// blocks of the buffer's size and just off it, and the program's own, each
// followed by a few single bytes, over three buffers and more.
TEST_P(ChannelsTest, BlocksAndBytesRoundTripAcrossBufferEdges) {
  // Long enough to pass the buffer's end several times at each size: 12348 bytes for a buffer of
  // 1, 27345 for one of 5000.
  const std::string data = testing_support::random_bytes(3 * buffer_size + 12345, 7);
  for (const std::size_t block :
       {std::size_t{1}, std::size_t{4999}, std::size_t{5000}, buffer_size, buffer_size + 3}) {
    // Between 1 and 7. The singles shift each block against the buffer: a block of 5000 gets 3, so
    // with a 5000-byte buffer the blocks start at 0, 5003, 10006 and so on.
    const std::size_t singles = 1 + block % 7;  // single bytes after each block
    ch.open(1, "c:\\out", Access::kWriteBytes);
    std::size_t at = 0;
    while (at < data.size()) {
      const std::size_t n = std::min(block, data.size() - at);
      ch.write(1, bytes_of(data.substr(at, n)));
      at += n;
      for (std::size_t k = 0; k < singles && at < data.size(); ++k, ++at)
        ch.write_byte(1, static_cast<std::byte>(data[at]));
      // Checked before the close, so the length has to include bytes that may still be in the
      // buffer.
      ASSERT_EQ(ch.length(1), static_cast<std::int64_t>(at)) << "block " << block;
    }
    ch.close(1);
    ASSERT_EQ(read_file("c:\\out"), data) << "block " << block;

    ch.open(2, "c:\\out", Access::kReadBytes);
    std::string back;
    while (back.size() < data.size()) {
      // The last request is cut to what is left, since reading past the end would throw.
      back += read_n(ch, 2, std::min(block, data.size() - back.size()));
      for (std::size_t k = 0; k < singles && back.size() < data.size(); ++k)
        back += static_cast<char>(ch.read_byte(2));
      ASSERT_EQ(ch.position(2), static_cast<std::int64_t>(back.size()) + 1) << "block " << block;
    }
    ch.close(2);
    ASSERT_EQ(back, data) << "block " << block;
  }
}

TEST_P(ChannelsTest, TextLinesEndWithCrLf) {
  ch.open(3, "c:\\x.bat", Access::kOutputText);
  ch.write_line(3, "@echo off");
  ch.write_line(3, "");
  ch.close(3);
  EXPECT_EQ(read_file("c:\\x.bat"), "@echo off\r\n\r\n");
}

// The second block read on channel 1 and the third block write on channel 2 fail. The count is of
// calls, not of buffer fills: a 4096-byte buffer could take in all 15 bytes at once, yet the
// second read must still fail.
TEST_P(ChannelsTest, FaultSeamFailsTheNthOperationAndKeepsOffsets) {
  write_file("c:\\src", std::string(15, 'z'));
  testing_support::inject_fault(platform::FaultOp::kReadBlock, 2, EIO, 1);
  testing_support::inject_fault(platform::FaultOp::kWriteBlock, 3, ENOSPC, 2);
  ch.open(1, "c:\\src", Access::kReadBytes);
  ch.open(2, "c:\\dst", Access::kWriteBytes);
  int read_errors = 0, write_errors = 0;
  for (int block = 0; block < 3; ++block) {
    // Filled with '?' so that zeros found after a failed read must have been put there by the
    // read.
    std::string buffer(5, '?');
    try {
      ch.read(1, std::as_writable_bytes(std::span(buffer.data(), buffer.size())));
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), 57);
      EXPECT_EQ(buffer, std::string(5, '\0'));  // a failed read leaves zeros
      ++read_errors;
    }
    try {
      // Runs after a failed read too, so the second block goes out as five zeros.
      ch.write(2, bytes_of(buffer));
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), 61);
      ++write_errors;
    }
  }
  // Failed calls move the position as well: three blocks of 5 put both channels at 3 * 5 + 1 = 16.
  EXPECT_EQ(ch.position(1), 16);
  EXPECT_EQ(ch.position(2), 16);
  ch.close(1);
  ch.close(2);
  // The checks inside the handlers do not run if nothing is thrown, so the counts prove that both
  // faults struck.
  EXPECT_EQ(read_errors, 1);
  EXPECT_EQ(write_errors, 1);
  // Block 2 was read as zeros and written; block 3 failed to be written and
  // does not lengthen the file.
  EXPECT_EQ(read_file("c:\\dst"), std::string("zzzzz") + std::string(5, '\0'));
}

TEST_P(ChannelsTest, AFailedLastWriteNeverLengthensTheFile) {
  for (auto op : {platform::FaultOp::kWriteBlock, platform::FaultOp::kWriteByte}) {
    // Aimed at the second write on channel 2, which is the last one before the close.
    testing_support::inject_fault(op, 2, EIO, 2);
    ch.open(2, "c:\\piece", Access::kWriteBytes);
    for (int i = 0; i < 2; ++i) {
      try {
        if (op == platform::FaultOp::kWriteBlock)
          ch.write(2, bytes_of("abcd"));
        else
          ch.write_byte(2, std::byte{'a'});
      } catch (const platform::Error& error) {
        EXPECT_EQ(error.number(), 57);
      }
    }
    const std::string first = op == platform::FaultOp::kWriteBlock ? "abcd" : "a";
    // Position and length part here. For blocks the position is 2 * 4 + 1 = 9 and the length 4;
    // for single bytes they are 3 and 1.
    EXPECT_EQ(ch.position(2), static_cast<std::int64_t>(2 * first.size() + 1));
    EXPECT_EQ(ch.length(2), static_cast<std::int64_t>(first.size()));
    ch.close(2);
    // The close must not pad the file up to the position that the failed write moved to.
    EXPECT_EQ(read_file("c:\\piece"), first);
  }
}

// Each row injects an errno into one operation and names the error number it must become: EIO
// gives 57 and EACCES 70, whichever operation meets them. The actions capture the fixture by
// reference and run in the loop below.
TEST_P(ChannelsTest, FaultSeamCoversOpenLengthCloseDeleteAndLookUp) {
  write_file("c:\\f", "abc");
  const struct {
    platform::FaultOp op;
    int errno_value;
    int number;
    std::function<void()> action;
  } cases[] = {
      {platform::FaultOp::kOpen, ENXIO, 68, [&] { ch.open(1, "c:\\f", Access::kReadBytes); }},
      {platform::FaultOp::kLength, EACCES, 70,
       [&] {
         ch.open(1, "c:\\f", Access::kReadBytes);
         ch.length(1);
       }},
      {platform::FaultOp::kClose, EIO, 57,
       [&] {
         // The fault is meant for the close, so the channel has to be opened first. After the
         // error, closing it again must not throw.
         ch.open(1, "c:\\f", Access::kReadBytes);
         ch.close(1);
       }},
      {platform::FaultOp::kDelete, ENOENT, 53, [&] { platform::delete_file("c:\\f"); }},
      {platform::FaultOp::kLength, EIO, 57, [&] { platform::file_length("c:\\f"); }},
      {platform::FaultOp::kLookup, EACCES, 70, [&] { platform::real_host_path("c:\\f"); }},
      {platform::FaultOp::kLookup, EIO, 57, [&] { platform::file_system_of(host("c:\\f")); }},
      {platform::FaultOp::kLookup, EIO, 57, [&] { platform::list_folder("c:\\"); }},
      {platform::FaultOp::kLookup, EIO, 57, [&] { platform::link_target("c:\\f"); }},
  };
  for (const auto& c : cases) {
    testing_support::inject_fault(c.op, 1, c.errno_value);
    EXPECT_EQ(error_of(c.action), c.number);
    // Needed after the length case, which leaves channel 1 open; on a closed channel it does
    // nothing.
    ch.close(1);
    EXPECT_FALSE(ch.is_open(1));
  }
  EXPECT_TRUE(exists("c:\\f"));  // the failed delete left it
}

TEST_P(ChannelsTest, FileQueries) {
  write_file("c:\\f", "abc");
  make_dir("c:\\d");
  EXPECT_TRUE(platform::file_exists("c:\\f"));
  EXPECT_FALSE(platform::file_exists("c:\\d"));
  EXPECT_TRUE(platform::directory_exists("c:\\d"));
  EXPECT_EQ(platform::file_length("c:\\f"), 3);
  EXPECT_EQ(error_of([] { platform::file_length("c:\\none"); }), 53);
  // Real paths: a link followed; a tail that does not exist kept only when weakly.
  EXPECT_EQ(platform::real_host_path("c:\\d\\..\\f"), std::filesystem::canonical(host("c:\\f")));
  EXPECT_EQ(platform::real_host_path("c:\\d\\new", true),
            std::filesystem::canonical(host("c:\\d")) / "new");
  EXPECT_EQ(error_of([] { platform::real_host_path("c:\\d\\new"); }), 53);
  // The value depends on the machine, so it is compared with that of a folder in the same home.
  EXPECT_EQ(platform::file_system_of(host("c:\\f")), platform::file_system_of(host("c:\\d")));
  EXPECT_EQ(error_of([&] { platform::file_system_of(host("c:\\none")); }), 53);
  std::filesystem::create_symlink(host("c:\\f"), host("c:\\link"));
  EXPECT_TRUE(platform::same_file("c:\\f", "c:\\link"));
  EXPECT_EQ(platform::real_host_path("c:\\link"), std::filesystem::canonical(host("c:\\f")));
  // A link's own text, however long; anything but a link is an error.
  EXPECT_EQ(platform::link_target("c:\\link"), host("c:\\f").string());
  // 609 characters, and the target does not exist: link_target has to return the text whole
  // without following it.
  const std::string long_target = "/nowhere/" + std::string(600, 'x');
  std::filesystem::create_symlink(long_target, host("c:\\long"));
  EXPECT_EQ(platform::link_target("c:\\long"), long_target);
  EXPECT_EQ(error_of([] { platform::link_target("c:\\f"); }), 5);
  // A missing file makes the answer false and is not an error, unlike in the other queries here.
  EXPECT_FALSE(platform::same_file("c:\\f", "c:\\none"));
  platform::delete_file("c:\\f");
  EXPECT_FALSE(exists("c:\\f"));
  EXPECT_EQ(error_of([] { platform::delete_file("c:\\f"); }), 53);
}

// The size becomes part of the test's name, as in Buffer4096. GoogleTest rejects duplicate names,
// so the default size must differ from the four listed before it.
INSTANTIATE_TEST_SUITE_P(BufferSizes, ChannelsTest,
                         ::testing::Values(std::size_t{1}, std::size_t{2}, std::size_t{4096},
                                           std::size_t{5000}, platform::kDefaultChannelBufferSize),
                         [](const auto& row) { return "Buffer" + std::to_string(row.param); });

}  // namespace
