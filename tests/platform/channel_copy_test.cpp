// The channels' copy path (take, take_byte, pass_on) against the plain path
// (read into memory, then write): the same files, errors and positions, with
// and without failures, while the bytes go file to file; each at several
// buffer sizes: one and two bytes (every byte at an edge), a page, the
// program's block and the default.

#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/kernel_copy.h"
#include "tests/support/error_number.h"
#include "tests/support/fault_injection.h"
#include "tests/support/temp_home.h"

#include <errno.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::Access;
using platform::FaultOp;
using testing_support::error_of;

constexpr std::size_t kBlock = 5000;
constexpr int kSource = 1;
constexpr int kDestination = 2;
constexpr std::size_t kSourceLength = 450'000;
const std::string kHeader = "data.bin  450000/";
const auto kBufferSizes = ::testing::Values(std::size_t{1}, std::size_t{2}, std::size_t{4096},
                                            std::size_t{5000}, platform::kDefaultChannelBufferSize);

// What a copy left behind: the error of every step in order, the positions
// of both channels and the destination file.
struct Outcome {
  std::vector<int> errors;
  std::int64_t source_position = 0;
  std::int64_t destination_position = 0;
  std::int64_t destination_length = 0;
  std::string file;
};

enum class Path { kMemory, kCopy, kCopyInBatches };

struct Fault {
  FaultOp op;
  int nth;
  int errno_value;
  int channel;
};

// A channel table of its own, whose buffers hold BUFFER_SIZE bytes.
class ChannelCopy : public testing_support::TempHome {
 protected:
  explicit ChannelCopy(std::size_t buffer_size) : ch(buffer_size) {}

  void SetUp() override {
    TempHome::SetUp();
    source = testing_support::random_bytes(kSourceLength, 11);
    write_file("c:\\source", source);
  }

  void TearDown() override {
    ch.close_all();
    TempHome::TearDown();
    if (!tmpfs_folder_.empty()) std::filesystem::remove_all(tmpfs_folder_);
  }

  // Maps t: to a new folder on tmpfs, another file system than the disk's;
  // false when there is none.
  bool add_tmpfs_drive() {
    std::string pattern = "/dev/shm/parvix-copy-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    tmpfs_folder_ = pattern;
    struct statfs info;
    if (statfs(pattern.c_str(), &info) != 0 || info.f_type != TMPFS_MAGIC) return false;
    platform::map_drive('t', tmpfs_folder_);
    write_file("t:\\source", source);
    return true;
  }

  // The header record, BLOCKS whole blocks and BYTES single bytes from the
  // source to a new file, each step's error noted and the copy going on, as
  // the split does after a bad-disk error. Through the copy path, with or
  // without the bytes' batches, or through memory.
  Outcome copy(Path path, std::size_t blocks, std::size_t bytes, const std::optional<Fault>& fault,
               const std::string& from = "c:\\source", const std::string& to_drive = "c:") {
    testing_support::clear_faults();
    if (fault)
      testing_support::inject_fault(fault->op, fault->nth, fault->errno_value, fault->channel);
    const bool copy_path = path != Path::kMemory;
    const std::string target = to_drive + (copy_path ? "\\by-copy" : "\\by-memory");
    Outcome outcome;
    const auto step = [&](const std::function<void()>& action) {
      outcome.errors.push_back(error_of(action));
    };
    ch.open(kSource, from, Access::kReadBytes);
    ch.open(kDestination, target, Access::kWriteBytes);
    ch.write(kDestination, std::as_bytes(std::span(kHeader)));
    std::array<std::byte, kBlock> block{};
    std::byte value{};
    for (std::size_t i = 0; i < blocks; ++i) {
      if (copy_path) {
        step([&] { ch.take(kSource, kBlock); });
        step([&] { ch.pass_on(kDestination); });
      } else {
        step([&] { ch.read(kSource, block); });
        step([&] { ch.write(kDestination, block); });
      }
    }
    for (std::size_t i = 0; i < bytes; ++i) {
      if (path == Path::kCopyInBatches) {
        // A batch stands for pairs of steps that cannot fail.
        if (const auto moved = ch.pass_bytes_on(kSource, kDestination, bytes - i)) {
          outcome.errors.insert(outcome.errors.end(), 2 * moved, 0);
          i += moved - 1;
          continue;
        }
      }
      if (copy_path) {
        step([&] { ch.take_byte(kSource); });
        step([&] { ch.pass_on(kDestination); });
      } else {
        step([&] {
          value = std::byte{0};  // a failed byte read gives a zero
          value = ch.read_byte(kSource);
        });
        step([&] { ch.write_byte(kDestination, value); });
      }
    }
    outcome.source_position = ch.position(kSource);
    outcome.destination_position = ch.position(kDestination);
    outcome.destination_length = ch.length(kDestination);
    ch.close(kSource);
    ch.close(kDestination);
    outcome.file = read_file(target);
    return outcome;
  }

  platform::Channels ch;
  std::string source;

 private:
  std::filesystem::path tmpfs_folder_;
};

struct CopyCase {
  const char* what;
  std::size_t blocks;
  std::size_t bytes;
  std::optional<Fault> fault;
  // Where the source's bytes arrive as zeros in the copy (data offsets).
  std::size_t zero_from;
  std::size_t zero_length;
};

// Which files the copy runs between, and whether the system is asked to copy
// file to file. As the file system chooses, the bytes go through the
// destination's buffer on ext4 and tmpfs; asked always, the system copies
// within one file system, and from another one it cannot and the bytes go
// through the buffer after all.
struct Route {
  const char* what;
  bool source_on_tmpfs;
  bool destination_on_tmpfs;
  platform::KernelCopy kernel_copy;
};

class CopyPathMatchesMemoryPath
    : public ChannelCopy,
      public ::testing::WithParamInterface<std::tuple<Route, CopyCase, std::size_t>> {
 protected:
  CopyPathMatchesMemoryPath() : ChannelCopy(std::get<2>(GetParam())) {}
};

TEST_P(CopyPathMatchesMemoryPath, SameFileErrorsAndPositions) {
  const Route& route = std::get<0>(GetParam());
  const CopyCase& c = std::get<1>(GetParam());
  if ((route.source_on_tmpfs || route.destination_on_tmpfs) && !add_tmpfs_drive())
    GTEST_SKIP() << "no tmpfs at /dev/shm";
  platform::set_kernel_copy(route.kernel_copy);
  const std::string from = route.source_on_tmpfs ? "t:\\source" : "c:\\source";
  const std::string to_drive = route.destination_on_tmpfs ? "t:" : "c:";
  const Outcome by_memory = copy(Path::kMemory, c.blocks, c.bytes, c.fault, from, to_drive);
  // The source's bytes as they should arrive: the failed steps' share as zeros.
  const std::size_t data_length = c.blocks * kBlock + c.bytes;
  std::string expected = kHeader + source.substr(0, data_length);
  expected.replace(kHeader.size() + c.zero_from, c.zero_length, c.zero_length, '\0');
  // A write that fails last never lengthens the file: its bytes are missing.
  const bool failed_write =
      c.fault && c.fault->channel == kDestination &&
      (c.fault->op == FaultOp::kWriteBlock || c.fault->op == FaultOp::kWriteByte);
  if (failed_write && c.zero_from + c.zero_length == data_length)
    expected.resize(expected.size() - c.zero_length);

  for (const Path path : {Path::kCopy, Path::kCopyInBatches}) {
    SCOPED_TRACE(path == Path::kCopy ? "byte by byte" : "bytes in batches");
    const Outcome by_copy = copy(path, c.blocks, c.bytes, c.fault, from, to_drive);
    EXPECT_EQ(by_copy.errors, by_memory.errors);
    EXPECT_EQ(by_copy.source_position, by_memory.source_position);
    EXPECT_EQ(by_copy.destination_position, by_memory.destination_position);
    EXPECT_EQ(by_copy.destination_length, by_memory.destination_length);
    EXPECT_TRUE(by_copy.file == by_memory.file) << "the files differ";
    ASSERT_EQ(by_copy.file.size(), expected.size());
    EXPECT_TRUE(by_copy.file == expected) << "the copy does not hold the source";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPathMatchesMemoryPath,
    ::testing::Combine(
        ::testing::Values(
            Route{"DiskToDisk", false, false, platform::KernelCopy::kWhereItPays},
            Route{"TmpfsToTmpfs", true, true, platform::KernelCopy::kWhereItPays},
            Route{"DiskToTmpfs", false, true, platform::KernelCopy::kWhereItPays},
            Route{"DiskToDiskInTheSystem", false, false, platform::KernelCopy::kAlways},
            Route{"DiskToTmpfsInTheSystem", false, true, platform::KernelCopy::kAlways}),
        ::testing::Values(
            // 84 blocks run over three edges of the largest buffer.
            CopyCase{"WholeBlocksAndBytes", 84, 4321, std::nullopt, 0, 0},
            CopyCase{"BytesOnly", 0, 4999, std::nullopt, 0, 0},
            // The bytes cross the edge of a 128 KiB buffer at 131072.
            CopyCase{"BytesOverABufferEdge", 26, 4999, std::nullopt, 0, 0},
            // The source ends 1000 bytes short: those arrive as zeros, each
            // with its error.
            CopyCase{"BytesPastTheEnd", 89, 6000, std::nullopt, kSourceLength, 1000},
            CopyCase{"BadBlockRead", 40, 10, Fault{FaultOp::kReadBlock, 3, EIO, kSource}, 10000,
                     kBlock},
            // Block 27 (the header is write 1) straddles 131072 = 2^17, an
            // edge of every buffer size that divides it; with 5000-byte
            // buffers every block straddles one.
            CopyCase{"BadBlockWriteAtABoundary", 40, 10,
                     Fault{FaultOp::kWriteBlock, 28, EIO, kDestination}, 26 * kBlock, kBlock},
            CopyCase{"DiskFullGoesOnHere", 40, 10,
                     Fault{FaultOp::kWriteBlock, 6, ENOSPC, kDestination}, 4 * kBlock, kBlock},
            CopyCase{"BadByteRead", 2, 100, Fault{FaultOp::kReadByte, 7, EIO, kSource}, 10006, 1},
            // The very last byte: the file ends before it.
            CopyCase{"BadLastByteWrite", 2, 100, Fault{FaultOp::kWriteByte, 100, EIO, kDestination},
                     10099, 1},
            CopyCase{"DeviceUnavailable", 5, 0, Fault{FaultOp::kReadBlock, 5, ENXIO, kSource},
                     4 * kBlock, kBlock}),
        kBufferSizes),
    [](const auto& row) {
      return std::string(std::get<0>(row.param).what) + "_" + std::get<1>(row.param).what +
             "_Buffer" + std::to_string(std::get<2>(row.param));
    });

// The single cases below, at every buffer size.
class ChannelCopyAtBufferSize : public ChannelCopy,
                                public ::testing::WithParamInterface<std::size_t> {
 protected:
  ChannelCopyAtBufferSize() : ChannelCopy(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(BufferSizes, ChannelCopyAtBufferSize, kBufferSizes,
                         [](const auto& row) { return "Buffer" + std::to_string(row.param); });

TEST_P(ChannelCopyAtBufferSize, ReadingPastTheEndFailsAndPassesOnZeros) {
  write_file("c:\\short", "abcdefg");
  ch.open(kSource, "c:\\short", Access::kReadBytes);
  ch.open(kDestination, "c:\\out", Access::kWriteBytes);
  ch.take(kSource, 5);
  ch.pass_on(kDestination);
  EXPECT_EQ(error_of([&] { ch.take(kSource, 5); }), platform::err::kInputPastEnd);
  EXPECT_EQ(ch.position(kSource), 11);
  ch.pass_on(kDestination);
  ch.close(kSource);
  ch.close(kDestination);
  EXPECT_EQ(read_file("c:\\out"), std::string("abcde") + std::string(5, '\0'));
}

TEST_P(ChannelCopyAtBufferSize, EachTakeIsPassedOnOnce) {
  ch.open(kSource, "c:\\source", Access::kReadBytes);
  ch.open(kDestination, "c:\\out", Access::kWriteBytes);
  EXPECT_EQ(error_of([&] { ch.pass_on(kDestination); }), platform::err::kInvalidCall);
  ch.take_byte(kSource);
  ch.pass_on(kDestination);
  EXPECT_EQ(error_of([&] { ch.pass_on(kDestination); }), platform::err::kInvalidCall);
  // A take whose channel closed before it was passed on is gone.
  ch.take_byte(kSource);
  ch.close(kSource);
  EXPECT_EQ(error_of([&] { ch.pass_on(kDestination); }), platform::err::kInvalidCall);
  // Only a writable channel takes what was read.
  ch.open(kSource, "c:\\source", Access::kReadBytes);
  ch.take_byte(kSource);
  EXPECT_EQ(error_of([&] { ch.pass_on(kSource); }), platform::err::kBadFileMode);
  EXPECT_EQ(ch.length(kDestination), 1);
}

// Bytes passed on are there for every later use of the destination, and
// closing the source first loses none of them.
TEST_P(ChannelCopyAtBufferSize, PassedBytesAreThereForEveryLaterUse) {
  const struct {
    const char* what;
    std::function<void()> then;
    std::size_t extra;  // bytes the follow-up adds to the file
  } cases[] = {
      {"length", [&] { EXPECT_EQ(ch.length(kDestination), 12345); }, 0},
      {"a block write", [&] { ch.write(kDestination, std::as_bytes(std::span(kHeader))); },
       kHeader.size()},
      {"a byte write", [&] { ch.write_byte(kDestination, std::byte{'!'}); }, 1},
      {"closing the source first", [&] { ch.close(kSource); }, 0},
  };
  for (const auto& c : cases) {
    ch.open(kSource, "c:\\source", Access::kReadBytes);
    ch.open(kDestination, "c:\\out", Access::kReadWriteBytes);
    ch.take(kSource, 12000);
    ch.pass_on(kDestination);
    for (int i = 0; i < 345; ++i) {
      ch.take_byte(kSource);
      ch.pass_on(kDestination);
    }
    c.then();
    ch.close(kSource);
    ch.close(kDestination);
    const std::string file = read_file("c:\\out");
    ASSERT_EQ(file.size(), 12345 + c.extra) << c.what;
    EXPECT_TRUE(file.substr(0, 12345) == source.substr(0, 12345)) << c.what;
    platform::delete_file("c:\\out");
  }
}

// The bytes are read from the source file when they are needed, not when
// they are taken: a source cut short under the copy fails it, and the
// destination holds what was copied, never stale memory, nor zeros up to the
// last byte passed on.
TEST_P(ChannelCopyAtBufferSize, ASourceCutShortFailsTheCopyAndLeavesOnlyWhatWasCopied) {
  std::vector<std::string> drives{"c:"};
  if (add_tmpfs_drive()) drives.push_back("t:");
  // Through the buffer, the bytes are read at each edge of the buffer, so
  // with the program's buffer those past the last edge wait for the cut.
  std::vector<platform::KernelCopy> routes{platform::KernelCopy::kAlways};
  if (GetParam() == platform::kDefaultChannelBufferSize)
    routes.push_back(platform::KernelCopy::kWhereItPays);
  for (const auto route : routes) {
    for (const auto& drive : drives) {
      platform::set_kernel_copy(route);
      write_file(drive + "\\cut", source);
      ch.open(kSource, drive + "\\cut", Access::kReadBytes);
      ch.open(kDestination, drive + "\\out", Access::kWriteBytes);
      for (int i = 0; i < 4; ++i) {
        ch.take(kSource, kBlock);
        ch.pass_on(kDestination);
      }
      ASSERT_EQ(ch.pass_bytes_on(kSource, kDestination, 300), 300);
      ASSERT_EQ(truncate(host(drive + "\\cut").c_str(), 100), 0);
      EXPECT_EQ(error_of([&] { ch.close(kDestination); }), platform::err::kInputPastEnd) << drive;
      ch.close(kSource);
      const std::string file = read_file(drive + "\\out");
      // The failed copy does not lengthen the file: it holds the bytes that
      // were copied, each in its place, and nothing stale or zero after them.
      EXPECT_LT(file.size(), 4 * kBlock + 300) << drive;
      EXPECT_TRUE(file == source.substr(0, file.size())) << drive << ": bytes out of place";
    }
  }
}

TEST_P(ChannelCopyAtBufferSize, TheSourceCanBeReadOnAfterTakes) {
  ch.open(kSource, "c:\\source", Access::kReadBytes);
  ch.open(kDestination, "c:\\out", Access::kWriteBytes);
  EXPECT_EQ(static_cast<char>(ch.read_byte(kSource)), source[0]);
  ch.take(kSource, kBlock);
  ch.pass_on(kDestination);
  std::string next(3, '\0');
  ch.read(kSource, std::as_writable_bytes(std::span(next)));
  EXPECT_EQ(next, source.substr(1 + kBlock, 3));
  ch.take_byte(kSource);
  ch.pass_on(kDestination);
  ch.close(kDestination);
  EXPECT_TRUE(read_file("c:\\out") == source.substr(1, kBlock) + source[1 + kBlock + 3]);
}

// The system copies only where that can share blocks or copy on a server;
// asked always, it is tried on any file.
TEST(KernelCopy, IsChosenWhereTheFileSystemCanShareBlocksOrCopyOnItsServer) {
  const struct {
    long file_system;
    bool pays;
  } cases[] = {
      {BTRFS_SUPER_MAGIC, true},    {XFS_SUPER_MAGIC, true},
      {NFS_SUPER_MAGIC, true},      {SMB2_SUPER_MAGIC, true},
      {EXT4_SUPER_MAGIC, false},    {TMPFS_MAGIC, false},
      {0x2fc12fc1 /* ZFS */, true}, {0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::kernel_copy_pays_on(c.file_system), c.pays) << std::hex << c.file_system;

  std::string pattern = "/dev/shm/parvix-route-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) GTEST_SKIP() << "no tmpfs at /dev/shm";
  unlink(pattern.c_str());
  struct statfs info;
  if (fstatfs(fd, &info) != 0 || info.f_type != TMPFS_MAGIC) {
    ::close(fd);
    GTEST_SKIP() << "/dev/shm is not tmpfs";
  }
  EXPECT_FALSE(platform::kernel_copy_pays_for(fd));
  platform::set_kernel_copy(platform::KernelCopy::kAlways);
  EXPECT_TRUE(platform::kernel_copy_pays_for(fd));
  platform::set_kernel_copy(platform::KernelCopy::kWhereItPays);
  ::close(fd);
}

}  // namespace
