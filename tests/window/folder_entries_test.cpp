// What the directory and file lists offer: names whose DOS path reads as
// the same file, and no other.

#include "window/folder_entries.h"

#include "tests/support/temp_home.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FolderEntriesTest : public testing_support::TempHome {};

TEST_F(FolderEntriesTest, NamesADosPathCannotCarryAreNotOffered) {
  const fs::path folder = root_ / "c" / "data";
  for (const char* name : {"o\\..\\..\\esc", "sub", "x:y"}) fs::create_directories(folder / name);
  for (const char* name : {"a\\b.bin", "setup.exe", "c:evil.bin"})
    std::ofstream(folder / name) << "x";

  EXPECT_EQ(ui::folder_entries("c:\\data", ui::EntryKind::kFolder),
            std::vector<std::string>{"sub"});
  EXPECT_EQ(ui::folder_entries("c:\\data", ui::EntryKind::kFile),
            std::vector<std::string>{"setup.exe"});
}

}  // namespace
