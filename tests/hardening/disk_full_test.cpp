// A disk that fills up in the middle of a split or a join, on a real small
// file system (a tmpfs in a private mount namespace). The room checks pass,
// then another file takes the space, so the copy itself meets the full disk.
// Afterwards the user has the whole source, or the whole rebuilt file, or a
// set that info and join refuse; never a set that checks as complete but
// joins wrong.

#include "platform/disk_free.h"
#include "tests/support/child_process.h"
#include "tests/support/cli_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using platform::FaultOp;
using testing_support::cli_binary;
using testing_support::Reply;
using testing_support::run_cli;
using testing_support::run_with_private_mounts;

constexpr std::size_t kSourceSize = 1'000'000;  // at 300 KB: four split files
constexpr const char* kDiskFullBox = "Error # 61 : Disk full.";

class DiskFull : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (cli_binary().empty()) GTEST_SKIP() << "parvix-cli is not built (target parvix-cli)";
    source = testing_support::random_bytes(kSourceSize, 41);
    make_dir("c:\\vol");
  }

  // The tmpfs at c:\vol, with a folder "out" on it.
  bool mount_volume() {
    if (!testing_support::mount_tmpfs(host("c:\\vol").c_str(), "size=2000k")) return false;
    make_dir("c:\\vol\\out");
    return true;
  }
  // Another file takes all but LEFT bytes of the volume.
  void fill_volume_but(std::int64_t left) {
    struct statvfs info;
    ASSERT_EQ(statvfs(host("c:\\vol").c_str(), &info), 0);
    const auto free_bytes = static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
    std::ofstream(host("c:\\vol\\filler"), std::ios::binary)
        << std::string(static_cast<std::size_t>(free_bytes - left), 'f');
  }
  testing_support::CliRun cli(const std::vector<std::string>& args) {
    return run_cli(args, host("c:\\"));
  }
  std::string arg(std::string_view dos_path) const { return host(dos_path).string(); }

  std::string source;
};

struct SplitRow {
  const char* what;
  bool raw;
  bool delete_source;
};

class DiskFullMidSplit : public DiskFull, public ::testing::WithParamInterface<SplitRow> {};

TEST_P(DiskFullMidSplit, TheSourceStaysAndTheSetIsRefused) {
  const SplitRow& row = GetParam();
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  window.size = ui::SizeOption::kKb;
  window.size_box = "300";
  window.raw_split = row.raw;
  window.delete_orig = row.delete_source;
  window.destination_directory = "c:\\vol\\out";
  run_with_private_mounts([&]() -> bool {
    if (!mount_volume()) return false;
    // Once the room for the third split file was found, 100,000 bytes are left.
    testing_support::inject_action(
        FaultOp::kOpen, 3, [&] { fill_volume_but(100'000); }, 2);
    dialogs.script({Reply::yes(), Reply::ok()});
    go();

    EXPECT_EQ(dialogs.texts().back(), kDiskFullBox);
    EXPECT_TRUE(read_file("c:\\src\\data.bin") == source) << "the source is not whole";
    // What reached the disk of the third split file, and nothing more.
    const auto third = fs::file_size(host("c:\\vol\\out\\data.003"));
    EXPECT_LT(third, 300u * 1024u);
    EXPECT_FALSE(exists("c:\\vol\\out\\data.004"));

    fs::remove(host("c:\\vol\\filler"));
    const auto info = cli({"info", arg("c:\\vol\\out\\data.001")});
    const auto join = cli({"join", arg("c:\\vol\\out\\data.001"), "--to", arg("c:\\dest"), "--yes",
                           "--name", "data.bin"});
    if (row.raw) {
      EXPECT_NE(info.out.find("Complete: cannot be checked"), std::string::npos) << info.out;
      EXPECT_NE(join.err.find("the set cannot be checked for completeness"), std::string::npos)
          << join.err;
    } else {
      EXPECT_EQ(info.status, 1) << info.out;
      EXPECT_NE(info.out.find("Complete: no"), std::string::npos) << info.out;
      EXPECT_EQ(join.status, 1) << join.out;
      EXPECT_FALSE(exists("c:\\dest\\data.bin")) << "a short file was rebuilt";
    }
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, DiskFullMidSplit,
                         ::testing::Values(SplitRow{"HeaderSet", false, false},
                                           SplitRow{"HeaderSetDeleteSource", false, true},
                                           SplitRow{"RawSetDeleteSource", true, true}),
                         [](const auto& row) { return std::string(row.param.what); });

class DiskFullMidJoin : public DiskFull, public ::testing::WithParamInterface<bool> {};

// The set lies on the big disk; the rebuilt file goes to the small one, which
// fills while the second split file is copied.
TEST_P(DiskFullMidJoin, TheSplitFilesOrTheirKeptDataStayAndARerunFinishes) {
  const bool delete_pieces = GetParam();
  write_file("c:\\src\\data.bin", source);
  ASSERT_EQ(
      cli({"split", arg("c:\\src\\data.bin"), "--to", arg("c:\\src"), "--size", "300KB", "--yes"})
          .status,
      0);
  fs::remove(host("c:\\src\\data.bin"));
  std::vector<std::string> pieces;
  for (int number = 1; number <= 4; ++number)
    pieces.push_back(read_file("c:\\src\\data.00" + std::to_string(number)));
  select("data.001");
  window.split = false;
  window.delete_split = delete_pieces;
  window.destination_directory = "c:\\vol\\out";
  run_with_private_mounts([&]() -> bool {
    if (!mount_volume()) return false;
    testing_support::inject_action(
        FaultOp::kOpen, 2, [&] { fill_volume_but(100'000); }, 2);
    dialogs.script({Reply::ok()});
    if (delete_pieces) dialogs.script({Reply::ok()});  // where the data is kept
    go();

    EXPECT_EQ(dialogs.texts().at(0), kDiskFullBox);
    EXPECT_FALSE(exists("c:\\vol\\out\\data.bin"));
    if (!delete_pieces) {
      EXPECT_EQ(list_dir("c:\\vol\\out"), std::vector<std::string>{});
      for (int number = 1; number <= 4; ++number)
        EXPECT_TRUE(read_file("c:\\src\\data.00" + std::to_string(number)) == pieces[number - 1]);
    } else {
      // The first split file went; its data is kept and said to be.
      EXPECT_FALSE(exists("c:\\src\\data.001"));
      EXPECT_NE(dialogs.texts().back().find("run the same join again to finish it."),
                std::string::npos);
    }
    // Room again: the same join finishes the file.
    fs::remove(host("c:\\vol\\filler"));
    std::vector<std::string> args{"join", arg("c:\\src\\data.001"), "--to", arg("c:\\vol\\out"),
                                  "--yes"};
    if (delete_pieces) args.push_back("--delete-pieces");
    const auto rerun = cli(args);
    EXPECT_EQ(rerun.status, 0) << rerun.out << rerun.err;
    EXPECT_TRUE(read_file("c:\\vol\\out\\data.bin") == source) << "the rebuilt file differs";
    EXPECT_EQ(list_dir("c:\\vol\\out"), std::vector<std::string>{"data.bin"});
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, DiskFullMidJoin, ::testing::Bool(), [](const auto& row) {
  return std::string(row.param ? "DeletePieces" : "KeepPieces");
});

// The room checks look at the file system that holds the destination folder,
// not at the drive's root: a small tmpfs below c:\ is seen as small.
TEST_F(DiskFull, FreeSpaceIsThatOfTheDestinationsFileSystem) {
  run_with_private_mounts([&]() -> bool {
    if (!mount_volume()) return false;
    struct statvfs info;
    statvfs(host("c:\\vol").c_str(), &info);
    const auto volume_free = static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
    EXPECT_EQ(platform::disk_space_free_in("c:\\vol\\out\\"), volume_free);
    // A folder not made yet: its nearest parent's file system.
    EXPECT_EQ(platform::disk_space_free_in("c:\\vol\\out\\new\\deeper\\"), volume_free);
    EXPECT_NE(platform::disk_space_free_in("c:\\"), volume_free);

    // A split of more than fits is refused before anything is written.
    write_file("c:\\src\\big.bin", std::string(3'000'000, 'b'));
    select("big.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "900";
    window.destination_directory = "c:\\vol\\out";
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    EXPECT_EQ(dialogs.texts().back(), "Not enough disk space on drive: 'c:\\'");
    EXPECT_EQ(list_dir("c:\\vol\\out"), (std::vector<std::string>{"big.001", "big.002"}));
    return true;
  });
}

}  // namespace
}  // namespace hardening
