// parvix-cli with recovery data: split --recovery (or the window's saved
// "Recovery Data..."), and the real par2 tool verifying and repairing the
// sets it writes.

#include "settings/settings_store.h"
#include "tests/cli/cli_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace testing_support {
namespace {

class CliRecovery : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // 4 split files of 5,000 bytes, the first with its header record.
    write_random_file("c:\\src\\data.bin", 17000, 5);
  }
  CliRun split(std::vector<std::string> flags, const std::string& to = "c:\\out") {
    std::vector<std::string> args{
        "split", arg("c:\\src\\data.bin"), "--to", arg(to), "--size", "5KB", "--yes"};
    args.insert(args.end(), flags.begin(), flags.end());
    return cli(args);
  }
  std::string bytes_of(std::string_view dos_path) const {
    std::ifstream file(host(dos_path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void flip_bytes(std::string_view dos_path, std::streamoff at) {
    std::fstream file(host(dos_path), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file.write("\x5A\xA5\x5A", 3);
  }
  // The par2 tool run in the set's folder; its exit status.
  int par2(const std::string& verb) const {
    const std::string command =
        "cd '" + arg("c:\\out") + "' && par2 " + verb + " -q data.par2 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void clear_out() {
    for (const auto& name : list_dir("c:\\out")) std::filesystem::remove(host("c:\\out\\" + name));
  }
};

// The flag wins; without one, the window's saved percentage.
TEST_F(CliRecovery, FlagOrSavedSetting) {
  const struct {
    const char* saved;
    std::vector<std::string> flags;
    std::vector<std::string> recovery_files;
  } cases[] = {
      {"", {}, {}},
      {"", {"--recovery", "1"}, {"data.par2", "data.vol0+1.par2"}},
      {"", {"--recovery", "50%"}, {"data.par2", "data.vol0+1.par2", "data.vol1+1.par2"}},
      {"", {"--recovery", "0%"}, {}},
      {"25", {}, {"data.par2", "data.vol0+1.par2"}},
      {"25", {"--no-recovery"}, {}},
      {"25", {"--recovery", "3"}, {"data.par2", "data.vol0+1.par2", "data.vol1+2.par2"}},
      // More than the split files asks for no more than one slice each.
      {"",
       {"--recovery", "9"},
       {"data.par2", "data.vol0+1.par2", "data.vol1+2.par2", "data.vol3+1.par2"}},
      {"junk", {}, {}},
  };
  for (const auto& c : cases) {
    ui::put_setting(ui::kSettingsSection, ui::key::kRecovery, c.saved, ui::kSettingsFile);
    const CliRun run = split(c.flags);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = {"data.001", "data.002", "data.003", "data.004"};
    expected.insert(expected.end(), c.recovery_files.begin(), c.recovery_files.end());
    std::sort(expected.begin(), expected.end());
    auto files = list_dir("c:\\out");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected) << "saved " << c.saved << ", " << c.flags.size() << " flags";
    clear_out();
  }
}

TEST_F(CliRecovery, RefusesAnAmountItCannotRead) {
  for (const char* amount : {"101%", "x", "-1", "1000", "%", "5.5%"}) {
    const CliRun run = split({"--recovery", amount});
    EXPECT_EQ(run.status, 2) << amount;
    EXPECT_NE(run.err.find("--recovery takes N% (0 to 100) or N split files (0 to 999)"),
              std::string::npos)
        << run.err;
  }
  EXPECT_EQ(split({"--recovery", "1", "--no-recovery"}).status, 2);
}

// Recovery data changes no byte of the split files.
TEST_F(CliRecovery, SplitFilesAreTheSameWithOrWithoutIt) {
  make_dir("c:\\plain");
  ASSERT_EQ(split({"--recovery", "2", "--checksum"}).status, 0);
  ASSERT_EQ(split({"--checksum"}, "c:\\plain").status, 0);
  for (const char* name : {"data.001", "data.002", "data.003", "data.004", "data.sha256"})
    EXPECT_EQ(bytes_of(std::string("c:\\out\\") + name),
              bytes_of(std::string("c:\\plain\\") + name))
        << name;
  EXPECT_EQ(list_dir("c:\\plain").size(), 5u);
}

// Links standing at the recovery files' names are replaced by the files;
// what they led to stays as it was.
TEST_F(CliRecovery, LinksAtTheRecoveryNamesAreReplacedNeverWrittenThrough) {
  ASSERT_EQ(split({"--recovery", "2"}).status, 0);
  std::vector<std::string> recovery;
  for (const auto& name : list_dir("c:\\out"))
    if (name.ends_with(".par2")) recovery.push_back(name);
  ASSERT_EQ(recovery.size(), 3u);  // the index and volumes of 1 and 2 slices
  std::map<std::string, std::string> written;
  for (const auto& name : recovery) written[name] = bytes_of("c:\\out\\" + name);
  clear_out();
  write_file("c:\\src\\victim", "not recovery data");
  for (const auto& name : recovery)
    std::filesystem::create_symlink(host("c:\\src\\victim"), host("c:\\out\\" + name));

  const CliRun run = split({"--recovery", "2"});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(bytes_of("c:\\src\\victim"), "not recovery data");
  for (const auto& name : recovery) {
    EXPECT_FALSE(std::filesystem::is_symlink(host("c:\\out\\" + name))) << name;
    EXPECT_EQ(bytes_of("c:\\out\\" + name), written[name]) << name;
  }
}

// The real par2 accepts a fresh set and rebuilds a lost split file (the
// first included) and a damaged one, byte for byte; with and without a
// checksum file beside (the copy's bytes reach the recovery data through
// either feed).
TEST_F(CliRecovery, RealPar2VerifiesAndRepairsTheSet) {
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2 is missing: scripts/install-deps.sh test installs it";
  const struct {
    const char* flags;
    const char* lost;
    const char* damaged;
  } cases[] = {
      {"", "data.001", "data.003"},
      {"--checksum", "data.004", "data.002"},
      {"", "data.002", "data.001"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> flags = {"--recovery", "2"};
    if (*c.flags) flags.push_back(c.flags);
    ASSERT_EQ(split(flags).status, 0);
    EXPECT_EQ(par2("verify"), 0) << c.lost;
    std::map<std::string, std::string> original;
    for (const auto& name : list_dir("c:\\out")) original[name] = bytes_of("c:\\out\\" + name);

    std::filesystem::remove(host(std::string("c:\\out\\") + c.lost));
    flip_bytes(std::string("c:\\out\\") + c.damaged, 10);
    EXPECT_NE(par2("verify"), 0) << c.lost;
    EXPECT_EQ(par2("repair"), 0) << c.lost;
    for (const char* name : {c.lost, c.damaged})
      EXPECT_EQ(bytes_of(std::string("c:\\out\\") + name), original[name]) << name;
    clear_out();
  }
}

}  // namespace
}  // namespace testing_support
