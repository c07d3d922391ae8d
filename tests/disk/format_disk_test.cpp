// The floppy erase: "deltree /Y a:\" found on the search path and waited
// for, and the erase-error routine when it cannot be started.

#include "disk/disk_services.h"
#include "platform/channels.h"
#include "platform/process.h"
#include "ports/form_state.h"
#include "settings/diagnostic_log.h"
#include "tests/disk/floppy_tree.h"
#include "tests/support/box_matcher.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"

#include <errno.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;
using testing_support::Reply;

class FormatDiskTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    tree.floppy = add_drive('a');
    tree.outside = root_ / "outside";
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    TempHome::TearDown();
  }

  // The search path the program sets up: its own folder first.
  void use_built_deltree() {
    const std::string app = PARVIX_BINARY_DIR "/app";
    ASSERT_TRUE(fs::exists(app + "/deltree")) << "build the deltree target first";
    platform::prepend_to_search_path(app);
  }

  // A search path on which "deltree" is missing, or found but not runnable.
  void use_search_path_without_deltree(bool unrunnable_deltree) {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    if (unrunnable_deltree) {
      std::ofstream(bin / "deltree") << "#!/bin/sh\nexit 0\n";
      fs::permissions(bin / "deltree", fs::perms::owner_read | fs::perms::owner_write);
    }
    setenv("PATH", bin.c_str(), 1);
  }

  disk::EraseReport format(const std::vector<std::string>& needed = {}) {
    return disk::format_disk("a:\\", window, dialogs, log, form, needed);
  }

  // Runs BODY in a child process with a real disk (a tmpfs) mounted on
  // drive a:'s folder; skips the test where mounting is refused.
  void on_a_real_floppy(const std::function<void()>& body) {
    testing_support::run_with_private_mounts([&] {
      if (!testing_support::mount_tmpfs(tree.floppy.c_str(), "size=1440k")) return false;
      body();
      return true;
    });
  }

  disk_tests::FloppyTree tree;
  ui::FormState form;
  testing_support::RecordingWindow window;
  testing_support::ScriptedDialogs dialogs;  // no reply scripted: any box fails
  ui::DiagnosticLog log;

 private:
  std::string saved_path_;
};

TEST_F(FormatDiskTest, TheFloppyIsEmptyWhenItReturnsAndTheReportCountsWhatWent) {
  use_built_deltree();
  on_a_real_floppy([&] {
    tree.populate(400);
    const auto entries = disk_tests::FloppyTree::listing(tree.floppy).size();
    write_file("c:\\keep.bin", "keep");
    const disk::EraseReport report = format();
    EXPECT_FALSE(report.refusal);
    EXPECT_EQ(report.entries_before, static_cast<std::int64_t>(entries));
    EXPECT_EQ(report.entries_after, 0);
    EXPECT_TRUE(tree.floppy_empty());
    EXPECT_TRUE(tree.outside_intact());
    EXPECT_EQ(read_file("c:\\keep.bin"), "keep");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(window.status_history.empty());
  });
}

// Nothing is started for a floppy that must not be erased: the report says why.
TEST_F(FormatDiskTest, ARefusedFloppyIsLeftAsItIs) {
  use_built_deltree();
  const auto refused = [&](const std::vector<std::string>& needed, const std::string& reason) {
    const auto before = disk_tests::FloppyTree::listing(tree.floppy);
    const disk::EraseReport report = format(needed);
    ASSERT_TRUE(report.refusal);
    EXPECT_NE(report.refusal->find(reason), std::string::npos) << *report.refusal;
    EXPECT_EQ(disk_tests::FloppyTree::listing(tree.floppy), before);
    EXPECT_TRUE(dialogs.boxes.empty());
  };
  tree.populate(3);
  refused({}, "is not the root of a disk of its own");  // a: is a plain folder
  on_a_real_floppy([&] {
    tree.populate(3);
    // The file being split, reached through a link into the disk.
    std::filesystem::create_directory_symlink(tree.floppy, host("c:\\") / "fdlink");
    refused({"c:\\fdlink\\data.001"}, "it holds 'c:\\fdlink\\data.001'");
  });
}

TEST_F(FormatDiskTest, AnEraseThatCannotStartIsReportedAndReturns) {
  const struct {
    bool unrunnable_deltree;
    std::int16_t logging;
    const char* box;
  } cases[] = {
      {false, 0, "Error # 53 : File not found."},
      {false, 1, "Error # 53 : File not found."},
      {true, 1, "Error # 70 : Permission denied."},
  };
  on_a_real_floppy([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.box + std::string(c.logging ? " logged" : " not logged"));
      use_search_path_without_deltree(c.unrunnable_deltree);
      dialogs = {};
      window = {};
      form.logging = c.logging;
      if (c.logging) log.open("c:\\wparvix95.log");
      write_file("c:\\source.bin", "data");
      auto& channels = platform::channels();
      channels.open(1, "c:\\source.bin", platform::Access::kReadBytes);
      channels.open(2, "a:\\data.001", platform::Access::kWriteBytes);
      channels.open(3, "c:\\data.bat", platform::Access::kOutputText);
      dialogs.script({Reply::ok()});

      format();

      EXPECT_EQ(dialogs.pointers, std::vector<ui::Pointer>{ui::Pointer::kArrow});
      EXPECT_EQ(dialogs.beeps, 1);
      EXPECT_EQ(window.status_history, std::vector<std::string>{"ERROR!"});
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_THAT(dialogs.boxes[0], IsBox(c.box, 16, "ERROR!"));
      EXPECT_FALSE(channels.is_open(1));
      EXPECT_FALSE(channels.is_open(2));
      EXPECT_TRUE(channels.is_open(3));  // only the split's two channels close
      channels.close(3);
      if (c.logging) {
        log.close();
        EXPECT_EQ(read_file("c:\\wparvix95.log"), c.box + std::string("\r\n"));
      }
    }
  });
}

}  // namespace
