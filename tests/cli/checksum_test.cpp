// parvix-cli with checksum files: split --checksum (or the window's saved
// "Checksum File"), a join that stops at a changed split file with exit 1 and
// nothing deleted, and info checking every split file present.

#include "settings/settings_store.h"
#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace testing_support {
namespace {

// Runs the tool on a 20,000-byte file that comes out as four split files, and looks at what the
// checksum file changes in split, join and info. Each test calls split() first with its own flags,
// because join and info work on the set it leaves in c:\out. Some tests then damage or rearrange
// that folder directly before running the tool again, and compare its exit status, its text and
// the folder listings.
class CliChecksums : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    write_random_file("c:\\src\\data.bin", 20000, 3);
  }
  CliRun split(std::vector<std::string> flags) {
    std::vector<std::string> args{
        "split", arg("c:\\src\\data.bin"), "--to", arg("c:\\out"), "--size", "5KB", "--yes"};
    args.insert(args.end(), flags.begin(), flags.end());
    return cli(args);
  }
  // Inverts one bit of the byte at AT, so the byte is sure to differ while the file keeps its
  // length. The file must exist: opening for both reading and writing does not create it.
  void flip_byte(std::string_view dos_path, std::streamoff at) {
    std::fstream file(host(dos_path), std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const char c = static_cast<char>(file.get());
    // get() has moved past the byte, and a file stream must be repositioned between a read and a
    // write.
    file.seekp(at);
    file.put(static_cast<char>(c ^ 0x40));
  }
  bool has_checksum_file() const { return exists("c:\\out\\data.sha256"); }
};

// The flag wins; without one, the window's saved setting.
TEST_F(CliChecksums, FlagOrSavedSetting) {
  // Row order matters: a saved value stays for the rows after it, so the two rows with "" come
  // first, while nothing is stored yet.
  const struct {
    const char* saved;
    std::vector<std::string> flags;
    bool written;
  } cases[] = {
      {"", {}, false},
      {"", {"--checksum"}, true},
      {"True", {}, true},
      {"True", {"--no-checksum"}, false},
      {"False", {"--checksum"}, true},
  };
  for (const auto& c : cases) {
    if (*c.saved)
      ui::put_setting(ui::kSettingsSection, ui::key::kChecksumFile, c.saved, ui::kSettingsFile);
    const CliRun run = split(c.flags);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(has_checksum_file(), c.written) << c.saved << " " << c.flags.size();
    // A data.sha256 left by the "True" row would otherwise make the --no-checksum row after it see
    // a checksum file.
    for (const auto& name : list_dir("c:\\out")) std::filesystem::remove(host("c:\\out\\" + name));
  }
}

TEST_F(CliChecksums, AChangedSplitFileStopsTheJoinAndFailsInfo) {
  ASSERT_EQ(split({"--checksum"}).status, 0);
  const CliRun good = cli({"info", arg("c:\\out\\data.001")});
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_TRUE(has_line(good.out, "Checksum file: data.sha256")) << good.out;
  EXPECT_TRUE(has_line(good.out, "data.002: checksum matches")) << good.out;

  flip_byte("c:\\out\\data.002", 100);
  const auto before = list_dir("c:\\out");
  const CliRun info = cli({"info", arg("c:\\out\\data.001")});
  EXPECT_EQ(info.status, 1);
  EXPECT_TRUE(has_line(info.out, "data.001: checksum matches")) << info.out;
  EXPECT_TRUE(has_line(info.out, "data.002: checksum does not match")) << info.out;
  EXPECT_TRUE(has_line(info.out, "data.004: checksum matches")) << info.out;

  make_dir("c:\\joined");
  // --delete-pieces gives the join a reason to delete, so the unchanged listing of c:\out below
  // shows that the mismatch prevented it.
  const CliRun join = cli(
      {"join", arg("c:\\out\\data.001"), "--to", arg("c:\\joined"), "--yes", "--delete-pieces"});
  EXPECT_EQ(join.status, 1);
  EXPECT_NE(join.err.find("Checksum Error: The file '"), std::string::npos) << join.err;
  EXPECT_NE(join.err.find("data.002' does not match its checksum in '"), std::string::npos)
      << join.err;
  EXPECT_TRUE(list_dir("c:\\joined").empty());
  EXPECT_EQ(list_dir("c:\\out"), before);
}

// A fifo named like a later split file is reported as the survey reports
// it, checksum file or not; nothing waits for its other end.
TEST_F(CliChecksums, AFifoAfterTheSetIsReportedAsWithoutAChecksumFile) {
  ASSERT_EQ(split({"--checksum"}).status, 0);
  ASSERT_EQ(::mkfifo(host("c:\\out\\data.007").c_str(), 0600), 0);
  // Parked in c:\src, the checksum file is out of info's sight, which gives the plain report to
  // compare with; it is moved back unchanged for the second run.
  std::filesystem::rename(host("c:\\out\\data.sha256"), host("c:\\src\\data.sha256"));
  const CliRun survey = cli({"info", arg("c:\\out\\data.001")});
  ASSERT_EQ(survey.status, 0) << survey.err;
  ASSERT_TRUE(has_line(survey.out, "data.007: not a regular file")) << survey.out;
  std::filesystem::rename(host("c:\\src\\data.sha256"), host("c:\\out\\data.sha256"));

  const CliRun info = cli({"info", arg("c:\\out\\data.001")});

  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(info.err.empty()) << info.err;
  // The report with checksums must begin with the plain one, character for character; the rest
  // holds lines for data.001 to data.004 and none for the fifo data.007.
  EXPECT_EQ(info.out.substr(0, survey.out.size()), survey.out);
  EXPECT_EQ(info.out.substr(survey.out.size()),
            "Checksum file: data.sha256\n"
            "data.001: checksum matches\n"
            "data.002: checksum matches\n"
            "data.003: checksum matches\n"
            "data.004: checksum matches\n");
}

TEST_F(CliChecksums, SetsWithoutAChecksumFileReportAsBefore) {
  ASSERT_EQ(split({}).status, 0);
  const CliRun info = cli({"info", arg("c:\\out\\data.001")});
  EXPECT_EQ(info.status, 0);
  // Without its first letter the word matches both "Checksum file" and "checksum matches".
  EXPECT_EQ(info.out.find("hecksum"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace testing_support
