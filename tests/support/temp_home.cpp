/*
 * Gives each test a throwaway folder tree and takes it down afterwards. Setup creates the root,
 * points PARVIX_HOME into it, puts the process-wide channels, faults, free-space source and copy
 * mode back to a known state, then maps c: and moves there. The file helpers take DOS paths and go
 * through host(), so they depend on the drives mapped by then. Teardown resets the same state
 * before deleting the tree.
 */
#include "tests/support/temp_home.h"

#include "platform/channels.h"
#include "platform/disk_free.h"
#include "platform/drive_map.h"
#include "platform/kernel_copy.h"
#include "tests/support/current_dir_reset.h"
#include "tests/support/fault_injection.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdlib.h>

namespace testing_support {

namespace fs = std::filesystem;

std::string random_bytes(std::size_t n, unsigned seed) {
  // One generator draw per byte, of which the low eight bits are kept, so a given seed yields the
  // same bytes on each run.
  std::mt19937 generator(seed);
  std::string bytes(n, '\0');
  for (auto& c : bytes) c = static_cast<char>(generator() & 0xff);
  return bytes;
}

void TempHome::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "parvix-test-XXXXXX").string();
  // mkdtemp replaces the X's inside the buffer itself, so root_ can be taken from pattern only
  // after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  home_ = root_ / "home";
  fs::create_directories(home_ / "drives");
  setenv("PARVIX_HOME", home_.c_str(), 1);
  platform::channels().close_all();
  clear_faults();
  platform::set_free_space_source(nullptr);
  platform::set_kernel_copy(platform::KernelCopy::kWhereItPays);
  // Creates the "c" folder that the chdir below enters.
  add_drive('c');
  // Start inside the test's own c:, so bare names never reach the real cwd.
  ASSERT_EQ(chdir((root_ / "c").c_str()), 0);
  reset_current_directories();
}

void TempHome::TearDown() {
  platform::channels().close_all();
  clear_faults();
  platform::set_free_space_source(nullptr);
  platform::set_kernel_copy(platform::KernelCopy::kWhereItPays);
  // Leaves the tree before it is deleted; otherwise the process would be left in a working folder
  // that no longer exists.
  if (chdir(fs::temp_directory_path().c_str()) != 0) {
  }
  reset_current_directories();
  std::error_code ignored;
  // A test may have taken permissions away. The owner's are restored first, as the walk below
  // cannot open the root without them.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Runs before the iterator descends into the folder, so a locked one becomes readable in time.
    // Links are skipped because changing permissions follows them, possibly out of the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
  unsetenv("PARVIX_HOME");
}

fs::path TempHome::add_drive(char letter) {
  fs::path folder = root_ / std::string(1, letter);
  fs::create_directories(folder);
  platform::map_drive(letter, folder);
  return folder;
}

fs::path TempHome::host(std::string_view dos_path) const {
  return platform::host_path(dos_path);
}

void TempHome::write_file(std::string_view dos_path, const std::string& bytes) const {
  fs::path path = host(dos_path);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempHome::write_random_file(std::string_view dos_path, std::size_t n, unsigned seed) const {
  write_file(dos_path, random_bytes(n, seed));
}

// A file that cannot be opened reads as an empty string, just as an empty file does; use exists()
// to tell them apart.
std::string TempHome::read_file(std::string_view dos_path) const {
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TempHome::exists(std::string_view dos_path) const {
  std::error_code ignored;
  return fs::exists(host(dos_path), ignored);
}

void TempHome::make_dir(std::string_view dos_path) const {
  fs::create_directories(host(dos_path));
}

std::vector<std::string> TempHome::list_dir(std::string_view dos_path) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(host(dos_path)))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order. Sorting is by byte value, so "B" comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
