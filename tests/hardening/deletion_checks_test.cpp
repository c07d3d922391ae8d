// The checks made before a file whose data lives on only in what an
// operation wrote is deleted.

#include "engine/join/deletion_checks.h"

#include "platform/channels.h"
#include "platform/errors.h"
#include "tests/support/temp_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hardening {
namespace {

using engine::confirm_file_holds;

// Calls confirm_file_holds on a file written through a channel and compares the error number it
// throws, or the lack of one, with the expected result. The derived fixture leaves 3000 bytes
// written on channel 1, which is still open when a test starts. The tests then vary the expected
// length, remove the folder or close the channel.
class DeletionChecks : public testing_support::TempHome {
 protected:
  // The error number the check threw, or nullopt.
  template <class Check>
  static std::optional<int> error_of(Check&& check) {
    try {
      check();
    } catch (const platform::Error& error) {
      // Other exception types pass through and fail the test.
      return error.number();
    }
    return std::nullopt;
  }
};

class FileHolds : public DeletionChecks {
 protected:
  void SetUp() override {
    DeletionChecks::SetUp();
    make_dir("c:\\dest");
    channels.open(1, kRebuilt, platform::Access::kWriteBytes);
    const std::string bytes(3000, 'r');
    channels.write(1, std::as_bytes(std::span(bytes)));
  }

  static constexpr const char* kRebuilt = "c:\\dest\\data.bin";
  platform::Channels& channels = platform::channels();
};

TEST_F(FileHolds, BytesWaitingInTheChannelReachTheFileFirst) {
  EXPECT_EQ(error_of([&] { confirm_file_holds(channels, 1, kRebuilt, 3000); }), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(host(kRebuilt)), 3000u);
}

TEST_F(FileHolds, AFileShorterThanWrittenIsABadDisk) {
  // One byte more than SetUp wrote is enough to make the lengths differ.
  EXPECT_EQ(error_of([&] { confirm_file_holds(channels, 1, kRebuilt, 3001); }),
            platform::err::kDeviceIo);
}

TEST_F(FileHolds, AFileWhoseFolderWentIsNotFound) {
  // On Linux an open file outlives its name, so the channel stays open while the path no longer
  // leads to a file.
  std::filesystem::remove_all(host("c:\\dest"));
  EXPECT_EQ(error_of([&] { confirm_file_holds(channels, 1, kRebuilt, 3000); }),
            platform::err::kFileNotFound);
}

TEST_F(FileHolds, AClosedChannelIsLeftAlone) {
  // With channel 1 closed, the same arguments must raise no error.
  channels.close(1);
  EXPECT_EQ(error_of([&] { confirm_file_holds(channels, 1, kRebuilt, 3000); }), std::nullopt);
}

}  // namespace
}  // namespace hardening
