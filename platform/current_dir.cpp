#include "platform/current_dir.h"

#include "platform/current_dir_state.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

detail::CurrentDirectories& detail::current_directories_state() {
  static CurrentDirectories instance;
  return instance;
}

namespace {

using detail::CurrentDirectories;

CurrentDirectories& state() {
  CurrentDirectories& instance = detail::current_directories_state();
  if (!instance.initialised) {
    instance.initialised = true;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (auto dos = ec ? std::nullopt : dos_path_of(cwd)) {
      instance.drive = (*dos)[0];
      instance.directories[instance.drive] = *dos;
    }
  }
  return instance;
}

std::string root_of(char letter) {
  return std::string(1, letter) + ":\\";
}

char lower(char letter) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

struct HostDirectory {
  fs::path path;
  struct stat info {};
};

// The host folder of the absolute DOS path RESOLVED. Throws 68 for a drive
// without a link, 71 for one whose target is missing, and 76 when the path
// is not a folder: each of these found with one resolution of the path.
HostDirectory host_directory(const std::string& resolved) {
  HostDirectory folder{host_path(resolved)};
  if (::stat(folder.path.c_str(), &folder.info) != 0 || !S_ISDIR(folder.info.st_mode))
    throw Error(err::kPathNotFound);
  return folder;
}

// Moves the host working directory along; a failure leaves it where it is.
// The folder the process is in already is not entered again: the free-space
// query of every split file changes the drive there and back.
void follow_on_host(const HostDirectory& folder) {
  CurrentDirectories& s = detail::current_directories_state();
  if (folder.info.st_ino != 0 && folder.info.st_dev == s.host_device &&
      folder.info.st_ino == s.host_inode)
    return;
  if (chdir(folder.path.c_str()) != 0) return;
  s.host_device = folder.info.st_dev;
  s.host_inode = folder.info.st_ino;
}

}  // namespace

char current_drive() {
  return state().drive;
}

void set_current_drive(char letter) {
  letter = lower(letter);
  CurrentDirectories& s = state();
  HostDirectory host;
  try {
    host = host_directory(current_directory(letter));
  } catch (const Error& error) {
    if (error.number() != err::kPathNotFound) throw;  // the drive itself: nothing changes
    // A directory that has vanished meanwhile falls back to the root.
    s.directories.erase(letter);
    host = HostDirectory{host_path(root_of(letter))};
    if (::stat(host.path.c_str(), &host.info) != 0) host.info = {};
  }
  s.drive = letter;
  follow_on_host(host);
}

std::string current_directory(char letter) {
  CurrentDirectories& s = state();
  letter = letter ? lower(letter) : s.drive;
  auto it = s.directories.find(letter);
  return it != s.directories.end() ? it->second : root_of(letter);
}

void change_directory(std::string_view dos_path) {
  const std::string resolved = resolve_path(dos_path);
  const char letter = resolved[0];
  const HostDirectory host = host_directory(resolved);
  CurrentDirectories& s = state();
  s.directories[letter] = resolved;
  if (letter == s.drive) follow_on_host(host);
}

std::string resolve_path(std::string_view path) {
  char letter;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    letter = lower(path[0]);
    rest.remove_prefix(2);
  } else {
    letter = current_drive();
  }

  std::vector<std::string> parts;
  const bool from_root = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!from_root) {
    // Start from the drive's current directory.
    const std::string base = current_directory(letter);
    std::string_view tail = std::string_view(base).substr(3);
    std::size_t start = 0;
    while (start < tail.size()) {
      const auto cut = tail.find('\\', start);
      const auto end = cut == std::string_view::npos ? tail.size() : cut;
      if (end > start) parts.emplace_back(tail.substr(start, end - start));
      start = end + 1;
    }
  }
  std::size_t start = 0;
  while (start <= rest.size()) {
    auto end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }

  std::string resolved = root_of(letter);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) resolved += '\\';
    resolved += parts[i];
  }
  return resolved;
}

}  // namespace platform
