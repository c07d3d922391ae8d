#pragma once
// A floppy's worth of awkward entries, and links that lead off the floppy:
// what an erase must remove, and what it must leave alone.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace disk_tests {

struct FloppyTree {
  std::filesystem::path floppy;   // the folder to be emptied
  std::filesystem::path outside;  // reached only through links on the floppy

  // Fills FLOPPY with files, hidden files, nested folders, a fifo and links to
  // OUTSIDE (a folder with keep.txt), to a file in it, and to nothing.
  void populate(int file_count = 50) const {
    namespace fs = std::filesystem;
    fs::create_directories(outside / "inner");
    write(outside / "keep.txt", "keep");
    write(outside / "inner" / "keep2.txt", "keep too");
    fs::create_directories(floppy / "sub" / "deeper" / "deepest");
    fs::create_directories(floppy / "empty folder");
    for (int i = 0; i < file_count; ++i)
      write(floppy / "sub" / ("piece" + std::to_string(i)), std::string(100, 'x'));
    write(floppy / "data.001", "split file");
    write(floppy / ".hidden", "hidden");
    write(floppy / "sub" / "deeper" / "deepest" / "bottom.bin", "bottom");
    fs::create_directory_symlink(outside, floppy / "link to outside");
    fs::create_directory_symlink(outside, floppy / "sub" / "deeper" / "inner link");
    fs::create_symlink(outside / "keep.txt", floppy / "file link");
    fs::create_symlink(floppy / "gone", floppy / "dangling");
    ::mkfifo((floppy / "fifo").c_str(), 0600);
  }

  bool outside_intact() const {
    namespace fs = std::filesystem;
    return fs::is_regular_file(outside / "keep.txt") &&
           fs::is_regular_file(outside / "inner" / "keep2.txt") &&
           fs::file_size(outside / "keep.txt") == 4;
  }

  // Every path below FOLDER with its size (0 for anything but a file),
  // links not followed: what a refused erase must leave as it was.
  static std::vector<std::string> listing(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const bool file = it->is_regular_file(ec) && !it->is_symlink(ec);
      entries.push_back(it->path().lexically_relative(folder).string() + " " +
                        std::to_string(file ? it->file_size(ec) : 0));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  bool floppy_empty() const {
    return std::filesystem::is_directory(floppy) && std::filesystem::is_empty(floppy);
  }

 private:
  static void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
};

}  // namespace disk_tests
