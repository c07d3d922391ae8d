// A split with no file selected: a real archiver packs the source folder,
// the archive is split, and joining the set gives the archive back.

#include "platform/current_dir.h"
#include "settings/settings_store.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process_watch.h"

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;
using testing_support::Reply;

class ArchiveSplitTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The window keeps the source folder current; the archiver runs there.
    platform::change_directory("c:\\src");
    make_dir("c:\\joined");
    // Random bytes do not compress, so the archive spans several 4 KB pieces.
    write_random_file("c:\\src\\one.bin", 6000, 1);
    write_random_file("c:\\src\\sub\\two.bin", 7000, 2);
    write_file("c:\\src\\three.txt", "three");
    window.size = ui::SizeOption::kKb;
    window.size_box = "4";
  }

  static void store_command(const std::string& command) {
    ui::put_setting(ui::kSettingsSection, ui::key::kArchiveCmd, command, ui::kSettingsFile);
  }

  // Joins DEST's NAME.001 set into c:\joined.
  void join(const std::string& base) {
    window.split = false;
    window.file_directory = "c:\\dest";
    select(base + ".001");
    window.destination_directory = "c:\\joined";
    dialogs.script({Reply::ok()});  // "Join Finished"
    go();
  }
};

TEST_F(ArchiveSplitTest, TheArchiveOfTheSourceFolderSplitsAndJoinsBack) {
  const struct {
    const char* command;
    const char* name;
    const char* base;
    bool delete_orig;
  } cases[] = {
      {"zip -q -r # .", "pack.zip", "pack", false},
      {"tar -cf # *", "pack.tar", "pack", false},
      {"zip -q -r # .", "my pack.zip", "my pack", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_command(c.command);
    for (const auto& folder : {"c:\\dest", "c:\\joined"}) {
      fs::remove_all(host(folder));
      make_dir(folder);
    }
    window = {};
    window.source_directory = "c:\\src";
    window.destination_directory = "c:\\dest";
    window.size = ui::SizeOption::kKb;
    window.size_box = "4";
    window.delete_orig = c.delete_orig;
    form.source_path.clear();
    dialogs = {};

    const std::string archive = std::string("c:\\src\\") + c.name;
    std::string archived;  // the archive as it was split
    dialogs.script({Reply::typed(c.name),
                    Reply::yes([&] { archived = read_file(archive); }),  // "Do you want ..."
                    Reply::ok()});                                       // "Split Finished"
    go();
    ASSERT_EQ(dialogs.pending(), 0u) << ::testing::PrintToString(dialogs.texts());
    ASSERT_GT(archived.size(), 3u * 4096);
    EXPECT_EQ(exists(archive), !c.delete_orig);
    EXPECT_TRUE(exists(std::string("c:\\dest\\") + c.base + ".004"));

    join(c.base);
    EXPECT_EQ(dialogs.pending(), 0u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(read_file(std::string("c:\\joined\\") + c.name), archived);
    if (!c.delete_orig) fs::remove(host(archive));
  }
}

// An archiver that fails, or makes no archive, or is stopped: nothing is
// split, and the source folder is as it was (a half-made archive aside).
TEST_F(ArchiveSplitTest, AnArchiverThatMakesNoWholeArchiveEndsTheSplit) {
  testing_support::StoppableArchiver stoppable(root_);
  const struct {
    std::string command;
    const char* box;  // nullptr: no box (a stop)
    bool stop;
  } cases[] = {
      {"false #", "The archive command for 'pack.tar' ended with exit status 1. Nothing was split.",
       false},
      {"tar -cf # one.bin missing-file",
       "The archive command for 'pack.tar' ended with exit status 2. Nothing was split.", false},
      {"parvix-no-such-archiver -r # .", "Archive command failed.", false},
      {stoppable.command(), nullptr, true},
  };
  const auto before = list_dir("c:\\src");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    store_command(c.command);
    form.source_path.clear();
    dialogs = {};
    if (c.stop) dialogs.on_yield = [&] { stoppable.catch_at_turn(dialogs.stop); };
    dialogs.script({Reply::typed("pack.tar")});
    if (c.box) dialogs.script({Reply::ok()});
    go();
    EXPECT_EQ(dialogs.pending(), 0u);
    if (c.box) {
      ASSERT_EQ(dialogs.boxes.size(), 2u);
      EXPECT_THAT(dialogs.boxes[1], IsBox(c.box, 16, "Error!"));
    } else {
      EXPECT_EQ(dialogs.boxes.size(), 1u);
      ASSERT_TRUE(stoppable.shell && stoppable.sleeper);
      EXPECT_TRUE(stoppable.shell->ended_within(testing_support::kEventLimit));
      EXPECT_TRUE(stoppable.sleeper->ended_within(testing_support::kEventLimit));
    }
    EXPECT_EQ(form.source_path, "");
    EXPECT_TRUE(list_dir("c:\\dest").empty());
    fs::remove(host("c:\\src\\pack.tar"));
    EXPECT_EQ(list_dir("c:\\src"), before);
    EXPECT_EQ(read_file("c:\\src\\three.txt"), "three");
  }
}

TEST_F(ArchiveSplitTest, ATemplateThatCannotRunEndsTheSplitWithItsReason) {
  store_command("zip -r # $(ls)");
  dialogs.script({Reply::ok()});
  go();
  EXPECT_EQ(dialogs.texts(),
            std::vector<std::string>{"The Archive command holds \"$(\", which is refused: no "
                                     "command is run from inside it ($( ) or back quotes)."});
  EXPECT_EQ(form.source_path, "");
  EXPECT_TRUE(list_dir("c:\\dest").empty());
}

}  // namespace
