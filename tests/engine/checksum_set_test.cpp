// Sets with a checksum file: the split writes <base>.sha256 that coreutils
// sha256sum checks, the join checks each split file and the rebuilt file
// against it, and a file that fails stops the join with nothing deleted.

#include "formats/checksum_file.h"
#include "formats/sha256.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::random_bytes;
using testing_support::Reply;

// Drives whole splits and joins with a checksum file through the engine fixture and compares the
// files, boxes and log lines they leave. A test first splits c:\src\data.bin, may then damage the
// set, and joins it into c:\dest. The window fields and the scripted replies must be in place
// before go(), which runs the operation to its end. The box list is shared by both runs, so it is
// emptied after a split and the last box seen later belongs to the join.
constexpr std::size_t kFileSize = 23456;  // five split files of 5,000 data bytes

class ChecksumSet : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed 2^40 bytes free on every drive keeps the outcome independent of the disk the tests
    // run on.
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    make_dir("c:\\sets");
    write_random_file("c:\\src\\data.bin", kFileSize, 5);
  }

  // Runs one split of data.bin to its finish box. A raw set has no header in its first split file,
  // so its join has to ask for the file name.
  void split_into(const std::string& folder, bool checksum, bool raw = false) {
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "4.8828125";  // 5,000 bytes
    window.raw_split = raw;
    window.checksum_file = checksum;
    window.source_directory = "c:\\src";
    window.destination_directory = folder;
    select("data.bin");
    // One reply for the question before the split and one for the finish box; go() uses them in
    // this order.
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    ASSERT_EQ(dialogs.boxes.back().title, "Split Finished");
    dialogs.boxes.clear();
  }

  // What c:\sets held while the last box was open.
  std::vector<std::string> sets_at_last_box;

  // Joins the set in c:\sets into c:\dest. The last reply lists c:\sets while its box is still
  // open, which lets a test tell whether deletions came before or after the box. A raw join needs
  // one more box and a typed name before that.
  void join_from_sets(bool raw = false) {
    window.split = false;
    window.checksum_file = false;  // the join checks whenever the file is there
    window.source_directory = "c:\\sets";
    window.destination_directory = "c:\\dest";
    select("data.001");
    const auto look = [this] { sets_at_last_box = list_dir("c:\\sets"); };
    if (raw)
      dialogs.script({Reply::ok(), Reply::typed("data.bin"), Reply::ok(look)});
    else
      dialogs.script({Reply::ok(look)});
    go();
  }

  // Runs sha256sum -c --ignore-missing on LIST in FOLDER; its exit status.
  static int sha256sum_check(const fs::path& folder, const fs::path& list) {
    // The list names the split files and the rebuilt file, but a folder holds just one of these
    // kinds, so --ignore-missing is needed for the check to succeed in either place.
    const std::string command = "cd '" + folder.string() +
                                "' && sha256sum --quiet -c --ignore-missing '" + list.string() +
                                "' >/dev/null 2>&1";
    // std::system returns a wait status, and WEXITSTATUS takes the exit code out of it.
    return WEXITSTATUS(std::system(command.c_str()));
  }

  // Changes the lowest bit of one byte in place, so the content differs for certain while the file
  // size stays the same. The seekp between get and put is needed both to return to that byte and
  // to switch the stream from reading to writing.
  void flip_byte(std::string_view dos_path, std::streamoff at) {
    std::fstream file(host(dos_path), std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const char c = static_cast<char>(file.get());
    file.seekp(at);
    file.put(static_cast<char>(c ^ 0x01));
  }
};

TEST_F(ChecksumSet, Sha256sumChecksTheSetAndTheRebuiltFile) {
  split_into("c:\\sets", true);
  const std::string list = read_file("c:\\sets\\data.sha256");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 6);  // five split files and data.bin
  EXPECT_EQ(list.find('\r'), std::string::npos);
  EXPECT_EQ(sha256sum_check(host("c:\\sets"), host("c:\\sets\\data.sha256")), 0);

  join_from_sets();
  ASSERT_EQ(dialogs.boxes.back().title, "Join Finished");
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
  EXPECT_EQ(sha256sum_check(host("c:\\dest"), host("c:\\sets\\data.sha256")), 0);

  // The same command finds a changed split file.
  flip_byte("c:\\sets\\data.003", 10);
  // Expects a nonzero exit, which shows that the two zero results above came from a real
  // comparison.
  EXPECT_NE(sha256sum_check(host("c:\\sets"), host("c:\\sets\\data.sha256")), 0);
}

// Checksums change how the bytes travel, never what the set holds.
TEST_F(ChecksumSet, SplitFilesAreTheSameWithAndWithoutChecksums) {
  for (const bool raw : {false, true}) {
    make_dir("c:\\with");
    make_dir("c:\\without");
    split_into("c:\\with", true, raw);
    split_into("c:\\without", false, raw);
    // The checksum file is expected last in the listing. Taking it off leaves the split files
    // alone, which must match the other folder name for name and byte for byte.
    auto with = list_dir("c:\\with");
    EXPECT_EQ(with.back(), "data.sha256");
    with.pop_back();
    ASSERT_EQ(with, list_dir("c:\\without")) << raw;
    for (const auto& name : with)
      EXPECT_EQ(read_file("c:\\with\\" + name), read_file("c:\\without\\" + name)) << name;
    fs::remove_all(host("c:\\with"));
    fs::remove_all(host("c:\\without"));
  }
}

TEST_F(ChecksumSet, JoinChecksAndDeletesSplitFilesOnlyAtTheEnd) {
  split_into("c:\\sets", true);
  // Logging starts after the split, so the lines read below come from the join.
  start_logging();
  window.delete_split = true;
  join_from_sets();
  ASSERT_EQ(dialogs.boxes.back().title, "Join Finished");
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
  // With delete_split on, the join removes the five split files but leaves the checksum file.
  EXPECT_EQ(list_dir("c:\\sets"), std::vector<std::string>{"data.sha256"});
  // The box comes after the deletions it reports.
  EXPECT_EQ(sets_at_last_box, std::vector<std::string>{"data.sha256"});
  log.close();
  const std::string lines = read_file("c:\\wparvix95.log");
  EXPECT_NE(lines.find("Checksum file: c:\\sets\\data.sha256\r\n"), std::string::npos);
  for (const char* name : {"data.001", "data.005", "data.bin"})
    EXPECT_NE(lines.find("Checksum of " + std::string(name) + ": "), std::string::npos) << name;
  EXPECT_EQ(lines.find("does not match"), std::string::npos);
}

// A split file that fails its check: the box names it, the rebuilt file is
// gone, and every split file stays as it was, with delete_split on.
TEST_F(ChecksumSet, AFailedCheckStopsTheJoinAtThatSplitFile) {
  const std::string sets = "c:\\sets\\";
  const struct {
    const char* label;
    bool raw;
    // Damages the set after the split wrote it; bad_file and what then give the box text the join
    // must show.
    std::function<void()> spoil;
    std::string bad_file;
    const char* what;
  } cases[] = {
      {"byte flipped", false, [this] { flip_byte("c:\\sets\\data.002", 4999); }, "data.002",
       "does not match its checksum"},
      {"header byte flipped", false, [this] { flip_byte("c:\\sets\\data.001", 0); }, "data.001",
       "does not match its checksum"},
      {"raw set", true, [this] { flip_byte("c:\\sets\\data.004", 0); }, "data.004",
       "does not match its checksum"},
      {"line missing", false,
       [this] {
         // A line is 64 hex digits, two spaces, the name and a line feed. The search finds the two
         // spaces, so the line starts 64 characters earlier, and "  data.003\n" adds 11, for 75
         // characters erased.
         std::string list = read_file("c:\\sets\\data.sha256");
         const auto at = list.find("  data.003\n");
         list.erase(at - 64, 64 + 11);
         write_file("c:\\sets\\data.sha256", list);
       },
       "data.003", "has no checksum"},
      {"last split file", false, [this] { flip_byte("c:\\sets\\data.005", 3455); }, "data.005",
       "does not match its checksum"},
  };
  for (const auto& c : cases) {
    split_into("c:\\sets", true, c.raw);
    c.spoil();
    // Taken after the damage, so the comparison below shows that the join changed nothing, not
    // that the set is intact.
    std::map<std::string, std::string> before;
    for (const auto& name : list_dir("c:\\sets")) before[name] = read_file(sets + name);

    window.delete_split = true;
    join_from_sets(c.raw);
    ASSERT_FALSE(dialogs.boxes.empty()) << c.label;
    const auto& box = dialogs.boxes.back();
    EXPECT_EQ(box.title, "Checksum Error") << c.label;
    EXPECT_EQ(box.text,
              "The file '" + sets + c.bad_file + "' " + c.what + " in '" + sets + "data.sha256'.")
        << c.label;
    EXPECT_EQ(box.style, ui::style::kCritical) << c.label;
    EXPECT_TRUE(list_dir("c:\\dest").empty()) << c.label;  // no hidden file left either
    for (const auto& [name, bytes] : before)
      EXPECT_EQ(read_file(sets + name), bytes) << c.label << " " << name;
    // The loop above would miss an extra file; the equal count rules one out.
    EXPECT_EQ(list_dir("c:\\sets").size(), before.size()) << c.label;

    dialogs.boxes.clear();
    // The next case needs an empty folder, or its split would meet the old set and ask a question
    // the script has no reply for.
    fs::remove_all(host("c:\\sets"));
    make_dir("c:\\sets");
  }
}

// Lines for other files, garbage and all, are passed over.
TEST_F(ChecksumSet, LinesForOtherFilesAreIgnored) {
  split_into("c:\\sets", true);
  // Puts a byte order mark, a line without a digest and a well-formed line for a foreign path
  // before the real lines, and an unfinished line after them. The added lines end in CR LF, the
  // real ones in LF.
  write_file("c:\\sets\\data.sha256", "\xEF\xBB\xBFgarbage\r\n" + std::string(64, 'f') +
                                          "  ../../etc/passwd\r\n" +
                                          read_file("c:\\sets\\data.sha256") + "no end");
  join_from_sets();
  EXPECT_EQ(dialogs.boxes.back().title, "Join Finished");
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
}

// A floppy set keeps its checksum file on the last disk: the split writes it
// there, and a join from floppies checks every split file once that disk is in.
TEST_F(ChecksumSet, FloppySetKeepsItsChecksumFileOnTheLastDisk) {
  const fs::path drive_a = add_drive('a');
  // Each disk is a host folder, and inserting one maps drive a: to it. With 5,000 bytes a disk,
  // 23,456 bytes need five: four full ones and 3,456 bytes on the last.
  const auto disk = [&](int n) { return root_ / ("disk" + std::to_string(n)); };
  for (int n = 1; n <= 5; ++n) fs::create_directories(disk(n));
  const auto insert = [&](int n) { platform::map_drive('a', disk(n)); };
  insert(1);
  for (const bool spoil : {false, true}) {
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "4.8828125";
    window.checksum_file = true;
    window.source_directory = "c:\\src";
    window.destination_directory = "a:\\";
    select("data.bin");
    insert(1);
    // Two questions come first, then four requests for the next disk, each reply swapping the disk
    // before the split goes on, and last the finish box.
    dialogs.script({Reply::yes(), Reply::yes(), Reply::ok([&] { insert(2); }),
                    Reply::ok([&] { insert(3); }), Reply::ok([&] { insert(4); }),
                    Reply::ok([&] { insert(5); }), Reply::ok()});
    go();
    ASSERT_EQ(dialogs.boxes.back().title, "Split Finished");
    EXPECT_TRUE(fs::exists(disk(5) / "data.sha256"));
    EXPECT_FALSE(fs::exists(disk(1) / "data.sha256"));
    if (spoil) {
      // data.002 is on disk 2, while the split ended with disk 5 in the drive.
      insert(2);
      flip_byte("a:\\data.002", 7);
    }

    dialogs.boxes.clear();
    window.split = false;
    window.source_directory = "a:\\";
    window.destination_directory = "c:\\dest";
    // The join starts from data.001, so disk 1 must be back before the file is selected.
    insert(1);
    select("data.001");
    // Both rounds use all four swaps: the checksums are on disk 5, so even the damage on disk 2
    // shows only after the last swap. The final reply answers either the finish box or the error
    // box.
    dialogs.script({Reply::ok([&] { insert(2); }), Reply::ok([&] { insert(3); }),
                    Reply::ok([&] { insert(4); }), Reply::ok([&] { insert(5); }), Reply::ok()});
    go();
    if (spoil) {
      EXPECT_EQ(dialogs.boxes.back().text,
                "The file 'a:\\data.002' does not match its checksum in 'a:\\data.sha256'.");
      EXPECT_FALSE(exists("c:\\dest\\data.bin"));
    } else {
      EXPECT_EQ(dialogs.boxes.back().title, "Join Finished");
      EXPECT_EQ(read_file("c:\\dest\\data.bin"), read_file("c:\\src\\data.bin"));
    }
    // Empties the disks for the next round. Removing data.bin is harmless after the spoiled round,
    // since fs::remove only returns false for a missing file.
    for (int n = 1; n <= 5; ++n) fs::remove_all(disk(n)), fs::create_directories(disk(n));
    fs::remove(host("c:\\dest\\data.bin"));
    dialogs.boxes.clear();
  }
  (void)drive_a;
}

}  // namespace
