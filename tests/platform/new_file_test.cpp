// The one way a written file comes to be: created new, never through a link,
// never over the run's source, ending with the mode of the file it replaced.

#include "platform/new_file.h"

#include "platform/channels.h"
#include "platform/errors.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <ios>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::Access;
using testing_support::error_of;

class NewFile : public testing_support::TempHome {
 protected:
  void TearDown() override {
    channels.close_all();
    TempHome::TearDown();
  }

  void write_through(const std::string& dos_path, const std::string& text) {
    channels.open(2, dos_path, Access::kNewFile);
    channels.write(2, std::as_bytes(std::span(text.data(), text.size())));
    channels.close(2);
  }

  unsigned mode_of(const std::string& dos_path) const {
    struct stat info {};
    EXPECT_EQ(::lstat(host(dos_path).c_str(), &info), 0);
    return static_cast<unsigned>(info.st_mode & 07777);
  }

  platform::Channels channels;
};

TEST_F(NewFile, CreationNeverReachesAnExistingFileOrLinkTarget) {
  write_file("c:\\there", "kept");
  write_file("c:\\target", "target");
  fs::create_symlink(host("c:\\target"), host("c:\\link"));
  fs::create_symlink(host("c:\\nowhere"), host("c:\\dangling"));
  for (const char* name : {"c:\\there", "c:\\link", "c:\\dangling"})
    EXPECT_EQ(error_of([&] { platform::create_new_host_file(host(name).string()); }),
              platform::err::kFileAlreadyExists)
        << name;
  EXPECT_EQ(read_file("c:\\there"), "kept");
  EXPECT_EQ(read_file("c:\\target"), "target");
  EXPECT_FALSE(fs::exists(host("c:\\nowhere")));
}

TEST_F(NewFile, ReplacesALinkAndLeavesItsTarget) {
  write_file("c:\\target", "target");
  fs::create_symlink(host("c:\\target"), host("c:\\link"));

  write_through("c:\\link", "new");

  EXPECT_FALSE(fs::is_symlink(host("c:\\link")));
  EXPECT_EQ(read_file("c:\\link"), "new");
  EXPECT_EQ(read_file("c:\\target"), "target");
}

TEST_F(NewFile, ReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
  write_file("c:\\old", "old");
  fs::permissions(host("c:\\old"), fs::perms(0604));
  fs::create_hard_link(host("c:\\old"), host("c:\\other"));
  const mode_t mask = ::umask(027);

  write_through("c:\\old", "new");
  write_through("c:\\fresh", "new");

  ::umask(mask);
  EXPECT_EQ(mode_of("c:\\old"), 0604u);
  EXPECT_EQ(read_file("c:\\old"), "new");
  EXPECT_EQ(read_file("c:\\other"), "old");  // another link keeps the old content
  EXPECT_EQ(mode_of("c:\\fresh"), 0640u);
}

// A run reads the umask once: a change during it reaches no file it creates,
// and the next run (no hold left) takes the umask as it is then.
TEST_F(NewFile, UmaskHoldKeepsTheUmaskReadWhenTheFirstHoldBegan) {
  const mode_t mask = ::umask(027);
  {
    const platform::UmaskHold run;
    ::umask(077);
    {
      const platform::UmaskHold inner;  // a second hold reads nothing new
      write_through("c:\\during", "new");
    }
    write_through("c:\\after_inner", "new");
  }
  write_through("c:\\after", "new");
  ::umask(mask);
  EXPECT_EQ(mode_of("c:\\during"), 0640u);
  EXPECT_EQ(mode_of("c:\\after_inner"), 0640u);
  EXPECT_EQ(mode_of("c:\\after"), 0600u);
}

// Every permission bit a user sets comes back, a file nobody may write included.
TEST_F(NewFile, ReplacedFileKeepsEveryModeItHad) {
  for (const unsigned mode : {0400u, 0640u, 0755u, 0705u}) {
    write_file("c:\\old", "old");
    fs::permissions(host("c:\\old"), fs::perms(mode));
    write_through("c:\\old", "new");
    EXPECT_EQ(mode_of("c:\\old"), mode) << std::oct << mode;
    EXPECT_EQ(read_file("c:\\old"), "new");
    fs::remove(host("c:\\old"));
  }
}

// Replacing another user's file keeps its owner and group. Only root may
// give a file away, and only where the file system takes the ids.
TEST_F(NewFile, ReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 8765;
  write_file("c:\\old", "old");
  if (::chown(host("c:\\old").c_str(), kOwner, kGroup) != 0)
    GTEST_SKIP() << "this file system or user namespace refuses owner " << kOwner << " and group "
                 << kGroup << ": " << std::strerror(errno);
  fs::permissions(host("c:\\old"), fs::perms(0640));

  write_through("c:\\old", "new");

  struct stat info {};
  ASSERT_EQ(::lstat(host("c:\\old").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file("c:\\old"), "new");
}

TEST_F(NewFile, FileIsPrivateUntilClosed) {
  write_file("c:\\old", "old");
  fs::permissions(host("c:\\old"), fs::perms(0644));
  channels.open(2, "c:\\old", Access::kNewFile);
  EXPECT_EQ(mode_of("c:\\old"), 0600u);
  channels.close(2);
  EXPECT_EQ(mode_of("c:\\old"), 0644u);
}

TEST_F(NewFile, TheGuardedSourceNeverMakesWay) {
  make_dir("c:\\d");
  write_file("c:\\d\\source", "source");
  fs::create_symlink(host("c:\\d"), host("c:\\alias"));
  fs::create_hard_link(host("c:\\d\\source"), host("c:\\d\\hard"));
  {
    platform::SourceGuard guard("c:\\alias\\source");
    for (const char* name : {"c:\\d\\source", "c:\\alias\\source", "c:\\d\\hard"})
      EXPECT_EQ(error_of([&] { write_through(name, "new"); }), platform::err::kPermissionDenied)
          << name;
  }
  EXPECT_EQ(read_file("c:\\d\\source"), "source");
  write_through("c:\\d\\hard", "new");  // the guard is gone with the run
  EXPECT_EQ(read_file("c:\\d\\hard"), "new");
}

TEST_F(NewFile, FolderOrFifoDoesNotMakeWay) {
  make_dir("c:\\folder");
  ASSERT_EQ(::mkfifo(host("c:\\fifo").c_str(), 0600), 0);
  for (const char* name : {"c:\\folder", "c:\\fifo"})
    EXPECT_EQ(error_of([&] { write_through(name, "new"); }), platform::err::kPathFileAccess)
        << name;
  EXPECT_TRUE(fs::is_directory(host("c:\\folder")));
  EXPECT_TRUE(fs::is_fifo(host("c:\\fifo")));
}

}  // namespace
