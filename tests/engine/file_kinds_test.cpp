// Data is read from and written to regular files only: a fifo or a device
// where a split or a join reads or writes is refused before anything is
// written, and nothing waits for a fifo's other end. A link is never written
// through: one that leads nowhere is refused, one to a file is replaced and
// the file it leads to stays as it was.

#include "platform/disk_free.h"
#include "platform/faults.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

class FileKinds : public testing_support::EngineTest {
 public:
  // For the cases' set-up.
  using EngineTest::host;

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    make_dir("c:\\other");
    write_file("c:\\other\\keep.bin", "a file the user keeps");
  }

  // A split of c:\src\data.bin (2,500 bytes) into c:\dest at 1 KB: three
  // split files.
  void prepare_split() {
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "1";
    write_random_file("c:\\src\\data.bin", 2500, 5);
    select("data.bin");
  }

  // A join of the header set c:\src\set.001.. (3,000 bytes) into c:\dest.
  void prepare_join(bool raw = false) {
    window.split = false;
    const std::string data = random_bytes(3000, 6);
    write_file("c:\\src\\set.001", (raw ? "" : "data.bin   3000/") + data.substr(0, 1000));
    write_file("c:\\src\\set.002", data.substr(1000, 1000));
    write_file("c:\\src\\set.003", data.substr(2000));
    select("set.001");
  }

 public:
  void make_fifo(const std::string& dos_path) {
    fs::remove(host(dos_path));
    ASSERT_EQ(::mkfifo(host(dos_path).c_str(), 0600), 0);
  }
  void make_link(const std::string& dos_path, const fs::path& target) {
    fs::remove(host(dos_path));
    fs::create_symlink(target, host(dos_path));
  }

 protected:
  // Every entry under the temporary root but the home, with the bytes of
  // each regular file and the target of each link.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.path().string().starts_with(home_.string())) continue;
      const auto status = fs::symlink_status(entry.path());
      std::string what = "other";
      if (fs::is_symlink(status))
        what = "link to " + fs::read_symlink(entry.path()).string();
      else if (fs::is_regular_file(status))
        what = read_file_host(entry.path());
      else if (fs::is_directory(status))
        what = "folder";
      entries[entry.path().string()] = what;
    }
    return entries;
  }
  static std::string read_file_host(const fs::path& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
      std::fclose(f);
    }
    return bytes;
  }
};

struct Refusal {
  const char* label;
  bool split;
  bool raw = false;
  std::function<void(FileKinds&)> arrange;
  std::string box;
};

// Names the case in failure messages.
void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.label;
}

class Refused : public FileKinds, public testing::WithParamInterface<Refusal> {};

// The one box, style 16 "File Error", then the full end; every file and link
// as it was, and no file where a link pointed.
TEST_P(Refused, BeforeAnythingIsWritten) {
  const Refusal& c = GetParam();
  if (c.split)
    prepare_split();
  else
    prepare_join(c.raw);
  c.arrange(*this);
  const auto before = tree();
  dialogs.script({Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes.back().text;
  EXPECT_THAT(dialogs.boxes[0], IsBox(c.box, 16, "File Error"));
  EXPECT_EQ(tree(), before);
  EXPECT_TRUE(form.source_path.empty());
  for (int channel = 1; channel <= 4; ++channel)
    EXPECT_FALSE(platform::channels().is_open(channel)) << channel;
}

const Refusal kRefusals[] = {
    {"SplitSourceIsAFifo", true, false, [](FileKinds& t) { t.make_fifo("c:\\src\\data.bin"); },
     "Not a regular file: c:\\src\\data.bin"},
    {"SplitSourceIsADevice", true, false,
     [](FileKinds& t) { t.make_link("c:\\src\\data.bin", "/dev/zero"); },
     "Not a regular file: c:\\src\\data.bin"},
    {"SplitFileIsAFifo", true, false, [](FileKinds& t) { t.make_fifo("c:\\dest\\data.002"); },
     "Not a regular file: c:\\dest\\data.002"},
    {"SplitFileIsADevice", true, false,
     [](FileKinds& t) { t.make_link("c:\\dest\\data.001", "/dev/null"); },
     "Not a regular file: c:\\dest\\data.001"},
    {"SplitFileIsADanglingLink", true, false,
     [](FileKinds& t) { t.make_link("c:\\dest\\data.003", t.host("c:\\other\\made.bin")); },
     "Not writing through a dangling link: c:\\dest\\data.003"},
    {"FirstSplitFileIsAFifo", false, false, [](FileKinds& t) { t.make_fifo("c:\\src\\set.001"); },
     "Not a regular file: c:\\src\\set.001"},
    {"LaterSplitFileIsAFifo", false, false, [](FileKinds& t) { t.make_fifo("c:\\src\\set.002"); },
     "Not a regular file: c:\\src\\set.002"},
    {"LaterRawSplitFileIsAFifo", false, true, [](FileKinds& t) { t.make_fifo("c:\\src\\set.003"); },
     "Not a regular file: c:\\src\\set.003"},
    {"RebuiltFileIsAFifo", false, false, [](FileKinds& t) { t.make_fifo("c:\\dest\\data.bin"); },
     "Not a regular file: c:\\dest\\data.bin"},
    {"RebuiltFileIsADevice", false, false,
     [](FileKinds& t) { t.make_link("c:\\dest\\data.bin", "/dev/null"); },
     "Not a regular file: c:\\dest\\data.bin"},
    {"RebuiltFileIsADanglingLink", false, false,
     [](FileKinds& t) { t.make_link("c:\\dest\\data.bin", t.host("c:\\other\\made.bin")); },
     "Not writing through a dangling link: c:\\dest\\data.bin"},
};

INSTANTIATE_TEST_SUITE_P(Paths, Refused, testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.label); });

// A fifo, or a link leading nowhere, that appears at a split file's name
// while the split writes (here once data.002 is closed) is refused when that
// split file's turn comes; nothing is written through it.
class AppearsWhileSplitting : public FileKinds, public testing::WithParamInterface<Refusal> {};

TEST_P(AppearsWhileSplitting, IsRefusedAtItsTurn) {
  const Refusal& c = GetParam();
  prepare_split();
  testing_support::inject_action(
      platform::FaultOp::kClose, 2, [&] { c.arrange(*this); }, 2);
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.boxes.back().text;
  EXPECT_THAT(dialogs.boxes[1], IsBox(c.box, 16, "File Error"));
  const auto status = fs::symlink_status(host("c:\\dest\\data.003"));
  EXPECT_TRUE(fs::is_fifo(status) || fs::is_symlink(status));
  EXPECT_FALSE(fs::exists(fs::symlink_status(host("c:\\other\\made.bin"))));
}

const Refusal kAppearing[] = {
    {"Fifo", true, false, [](FileKinds& t) { t.make_fifo("c:\\dest\\data.003"); },
     "Not a regular file: c:\\dest\\data.003"},
    {"DanglingLink", true, false,
     [](FileKinds& t) { t.make_link("c:\\dest\\data.003", t.host("c:\\other\\made.bin")); },
     "Not writing through a dangling link: c:\\dest\\data.003"},
};

INSTANTIATE_TEST_SUITE_P(SplitFile, AppearsWhileSplitting, testing::ValuesIn(kAppearing),
                         [](const auto& row) { return std::string(row.param.label); });

// A link to a file where the rebuilt file goes: the question names the path
// that changes, and Yes replaces the link; the file it led to stays.
TEST_F(FileKinds, JoinReplacesALinkAndKeepsTheFileItLedTo) {
  prepare_join();
  const std::string joined = read_file("c:\\src\\set.001").substr(16) +
                             read_file("c:\\src\\set.002") + read_file("c:\\src\\set.003");
  make_link("c:\\dest\\data.bin", host("c:\\other\\keep.bin"));
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_THAT(dialogs.texts(),
              ElementsAre("File 'c:\\dest\\data.bin' already exists. Overwrite it? ",
                          "File \"data.bin\" was created in \"c:\\dest\""));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(host("c:\\dest\\data.bin"))));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), joined);
  EXPECT_EQ(read_file("c:\\other\\keep.bin"), "a file the user keeps");
}

// The same for a split file of an old set in the way.
TEST_F(FileKinds, SplitReplacesALinkAndKeepsTheFileItLedTo) {
  prepare_split();
  make_link("c:\\dest\\data.002", host("c:\\other\\keep.bin"));
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[1].text,
            "Split files 'data.001' and on already exist in 'c:\\dest'. Replace them?");
  EXPECT_EQ(dialogs.boxes[2].title, "Split Finished");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(host("c:\\dest\\data.002"))));
  EXPECT_EQ(read_file("c:\\dest\\data.002"), read_file("c:\\src\\data.bin").substr(1024, 1024));
  EXPECT_EQ(read_file("c:\\other\\keep.bin"), "a file the user keeps");
}

}  // namespace
