#pragma once
// A fixture that gives each test its own PARVIX_HOME with drive c: mapped to
// a fresh folder, and resets the process-wide platform state around it.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Maps drive LETTER to a new folder named after it; returns the folder.
  std::filesystem::path add_drive(char letter);

  // Host path of a DOS path under the mapped drives.
  std::filesystem::path host(std::string_view dos_path) const;

  // Writes BYTES to the file at DOS_PATH (folders created).
  void write_file(std::string_view dos_path, const std::string& bytes) const;
  // A file of N pseudo-random bytes (deterministic for a given SEED).
  void write_random_file(std::string_view dos_path, std::size_t n, unsigned seed = 1) const;
  std::string read_file(std::string_view dos_path) const;
  bool exists(std::string_view dos_path) const;
  void make_dir(std::string_view dos_path) const;
  // Bare names in a DOS folder, sorted.
  std::vector<std::string> list_dir(std::string_view dos_path) const;

  std::filesystem::path root_;  // the temporary folder holding everything
  std::filesystem::path home_;  // PARVIX_HOME
};

// N pseudo-random bytes.
std::string random_bytes(std::size_t n, unsigned seed = 1);

}  // namespace testing_support
