// Real devices instead of the fault seam: a small disk that fills up and
// read-only folders. (A device such as /dev/full where a file is written is
// refused before anything is written: tests/engine/file_kinds_test.cpp.) Each case
// runs in a child process; the mounts live in its private mount namespace.

#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::mount_read_only;
using testing_support::mount_tmpfs;
using testing_support::Reply;
using testing_support::run_with_private_mounts;

enum class Device {
  kSmallDisk,            // d: is a 1.44 MB tmpfs
  kReadOnlyDestination,  // d: is mounted read-only
  kReadOnlySource,       // the folder read from (and deleted from) is read-only
};

struct RealDeviceCase {
  const char* name;
  bool split;  // otherwise a join
  Device device;
  std::vector<std::string> boxes;  // every box, in order
  std::size_t piece_data = 0;      // a join's split files
  bool refused = false;            // a refusal ends it (the full end), not an error box
};

constexpr const char* kSource = "c:\\src\\data.bin";
constexpr std::size_t kSplitSourceSize = 3000000;
constexpr const char* kSplitQuestion =
    "Do you want to create  3 split files of 1,474,560 bytes each?";
constexpr const char* kDiskFull = "Error # 61 : Disk full.";
constexpr const char* kDenied = "Error # 70 : Permission denied.";

// The set a join reads: two split files of PIECE_DATA bytes and a half one.
constexpr const char* kPieces[] = {"c:\\set\\data.001", "c:\\set\\data.002", "c:\\set\\data.003"};
// Larger than the small disk, so the first split file alone does not fit.
constexpr std::size_t kLargePieces = 1536000;
// Small enough that a whole split file can wait in a write buffer.
constexpr std::size_t kSmallPieces = 20480;

void PrintTo(const RealDeviceCase& device_case, std::ostream* out) {
  *out << device_case.name;
}

class RealDevice : public testing_support::EngineTest,
                   public ::testing::WithParamInterface<RealDeviceCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    disk = add_drive('d');
    const auto& device_case = GetParam();
    piece_data = device_case.piece_data;
    original = testing_support::random_bytes(
        device_case.split ? kSplitSourceSize : 2 * piece_data + piece_data / 2, 11);
    window.destination_directory = "d:\\";
    window.delete_orig = true;
    window.delete_split = true;
    if (device_case.split) {
      write_file(kSource, original);
      // Meg 1.44 is exactly the small disk: the header record does not fit.
      window.size = ui::SizeOption::kMeg;
      window.size_box = "1.44";
      select("data.bin");
    } else {
      const std::string header = "data.bin   " + std::to_string(original.size()) + "/";
      for (std::size_t i = 0; i < std::size(kPieces); ++i)
        write_file(kPieces[i],
                   (i == 0 ? header : "") + original.substr(i * piece_data, piece_data));
      window.split = false;
      window.source_directory = "c:\\set";
      select("data.001");
    }
  }

  // Puts the case's device in place; false when the machine refuses it.
  bool set_up_device(Device device) {
    const bool split = GetParam().split;
    switch (device) {
      case Device::kSmallDisk:
        return mount_tmpfs(disk.c_str(), "size=1440k");
      case Device::kReadOnlyDestination:
        return mount_read_only(disk.c_str());
      case Device::kReadOnlySource:
        return mount_read_only(host(split ? "c:\\src" : "c:\\set").c_str());
    }
    return false;
  }

  // No byte lost: the source of a split is still whole; a split file a join
  // deleted has its data in the rebuilt file.
  void expect_no_byte_lost() const {
    if (GetParam().split) {
      ASSERT_TRUE(exists(kSource)) << "the source is gone";
      EXPECT_TRUE(read_file(kSource) == original) << "the source changed";
      return;
    }
    const bool rebuilt_is_file = fs::is_regular_file(fs::symlink_status(host("d:\\data.bin")));
    const std::string rebuilt = rebuilt_is_file ? read_file("d:\\data.bin") : "";
    for (std::size_t i = 0; i < std::size(kPieces); ++i) {
      if (exists(kPieces[i])) continue;
      const std::size_t offset = i * piece_data;
      const std::size_t length = std::min(piece_data, original.size() - offset);
      EXPECT_TRUE(rebuilt.size() >= offset + length &&
                  rebuilt.compare(offset, length, original, offset, length) == 0)
          << kPieces[i] << " was deleted, and the rebuilt file does not hold its data";
    }
  }

  // The final reset after the one error box, or the full end after a refusal.
  void expect_end(bool refused) const {
    EXPECT_EQ(dialogs.beeps, refused ? 0 : 1);
    EXPECT_EQ(window.lists_reread, refused ? 1 : 0);
    EXPECT_EQ(form.source_path.empty(), refused);
    EXPECT_EQ(window.status, "             ");
    for (int channel = 1; channel <= 9; ++channel)
      EXPECT_FALSE(platform::channels().is_open(channel)) << "channel " << channel;
  }

  fs::path disk;  // the folder behind d:
  std::string original;
  std::size_t piece_data = 0;
};

TEST_P(RealDevice, EndsWithItsErrorAndLosesNoByte) {
  const RealDeviceCase& device_case = GetParam();

  run_with_private_mounts(
      [&]() -> bool {
        if (!set_up_device(device_case.device)) return false;
        // Spare answers let a wrong run reach its end, where the checks tell.
        dialogs.script(std::vector<Reply>(device_case.boxes.size() + 4, Reply::yes()));

        go();

        EXPECT_EQ(dialogs.texts(), device_case.boxes);
        expect_end(device_case.refused);
        expect_no_byte_lost();
        return true;
      },
      "the fault seam covers the same errors");
}

const RealDeviceCase kCases[] = {
    // The first split file needs its header record's room too: the room
    // check says so before anything is written, rather than the disk filling.
    {"SplitTooLargeForTheSmallDisk",
     true,
     Device::kSmallDisk,
     {kSplitQuestion, "Not enough disk space on drive: 'd:\\'"},
     0,
     true},
    {"SplitIntoReadOnlyFolder", true, Device::kReadOnlyDestination, {kSplitQuestion, kDenied}},
    {"SplitFromReadOnlyFolderKeepsTheSource",
     true,
     Device::kReadOnlySource,
     {kSplitQuestion, " 3 files were created in \"d:\\\"", kDenied}},
    // The tail of the first split file waits in the write buffer when the
    // join would delete that file: it must reach the disk first.
    {"JoinOntoTheSmallDisk", false, Device::kSmallDisk, {kDiskFull}, kLargePieces},
    {"JoinIntoReadOnlyFolder", false, Device::kReadOnlyDestination, {kDenied}, kSmallPieces},
    {"JoinFromReadOnlyFolderKeepsTheSplitFiles",
     false,
     Device::kReadOnlySource,
     {kDenied},
     kSmallPieces},
};

INSTANTIATE_TEST_SUITE_P(Devices, RealDevice, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace hardening
