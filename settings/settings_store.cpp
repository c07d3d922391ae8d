#include "settings/settings_store.h"

#include "formats/codepage.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/new_file.h"
#include "settings/ini_edit.h"
#include "settings/ini_read.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace ui {

namespace {

namespace fs = std::filesystem;

// A value is read back into a 128-character buffer, one place of which
// holds the terminator.
constexpr std::size_t kValueLimit = kSettingValueLimit;

// Where FILE lives: a bare name in the Windows directory, anything else is a
// DOS path. nullopt when that path cannot be mapped (drive missing).
std::optional<fs::path> settings_path(const std::string& file) {
  if (file.find_first_of("\\/:") == std::string::npos) return platform::parvix_home() / file;
  try {
    return platform::host_path(file);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

struct FileText {
  enum class State { kMissing, kRead, kUnreadable };
  State state = State::kMissing;
  std::string bytes;
};

// The whole file. Anything that exists but cannot be read as a regular file
// (no permission, a directory, a device) is kUnreadable.
FileText read_file(const fs::path& path) {
  FileText result;
  // O_NONBLOCK: a FIFO in the file's place must not hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.state = (errno == ENOENT || errno == ENOTDIR) ? FileText::State::kMissing
                                                         : FileText::State::kUnreadable;
    return result;
  }
  result.state = FileText::State::kUnreadable;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[8192];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
      result.bytes.append(buffer, static_cast<std::size_t>(got));
    if (got == 0) result.state = FileText::State::kRead;
  }
  ::close(fd);
  if (result.state != FileText::State::kRead) result.bytes.clear();
  return result;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write lands in: a link is followed, so every copy of the
// program that reaches the file, by whatever name, locks and replaces the same one.
fs::path write_target(const fs::path& path) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

// An exclusive advisory lock on the folder that holds the settings file,
// held while it lives, so the read-modify-write of two copies of the program
// never interleave and neither loses the other's keys. The folder exists
// anyway and stays when the file is replaced, so no lock file is left behind.
// A copy that cannot get it in time (another one stopped while holding it)
// or cannot open the folder writes unlocked rather than hang.
class SettingsLock {
 public:
  explicit SettingsLock(const fs::path& target) {
    fd_ = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const bool held_elsewhere = errno == EWOULDBLOCK || errno == EINTR;
      if (!held_elsewhere || std::chrono::steady_clock::now() >= give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~SettingsLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

 private:
  static constexpr std::chrono::seconds kPatience{5};
  int fd_ = -1;
};

// Replaces the file TARGET by BYTES through a new file renamed over it, so a
// full disk or a crash leaves the old settings whole. An existing file keeps
// its permissions. Failures are silent.
void replace_file(const fs::path& target, const std::string& bytes) {
  const fs::path temporary = target.parent_path() / (target.filename().string() + "." +
                                                     std::to_string(::getpid()) + ".new");
  ::unlink(temporary.c_str());
  int fd = -1;
  try {
    fd = platform::create_new_host_file(temporary.string());
  } catch (const platform::Error&) {
    return;
  }
  // The settings file itself, not a link's target, gives the mode.
  const platform::PathEntry old = platform::path_entry_of_host(target.string());
  bool written = false;
  try {
    platform::give_mode(
        fd, old.kind == platform::PathEntry::Kind::kRegular ? old.mode : platform::new_file_mode());
    written = write_all(fd, bytes) && ::fsync(fd) == 0;
  } catch (const platform::Error&) {
  }
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return;
  }
  // The rename itself reaches the disk too.
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// The first LIMIT bytes of VALUE; a value held as UTF-8 (a name the code
// page has no letters for) is not cut inside a character.
std::string first_bytes(const std::string& value, std::size_t limit) {
  if (value.size() <= limit) return value;
  std::size_t cut = limit;
  if (formats::from_ansi(value) == value)
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return value.substr(0, cut);
}

}  // namespace

std::string get_setting(const std::string& section, const std::string& key,
                        const std::string& file) {
  const auto path = settings_path(file);
  if (!path) return "";
  const FileText text = read_file(*path);
  if (text.state != FileText::State::kRead) return "";
  const auto value = ini::read_value(text.bytes, formats::to_ansi(section), formats::to_ansi(key));
  if (!value) return "";
  return formats::from_ansi(first_bytes(*value, kValueLimit));
}

void put_setting(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file) {
  const auto path = settings_path(file);
  if (!path) return;
  const fs::path target = write_target(*path);
  const SettingsLock lock(target);
  const FileText text = read_file(target);
  // Writing a file that could not be read would lose everything else in it.
  if (text.state == FileText::State::kUnreadable) return;
  const std::string updated = ini::write_value(text.bytes, formats::to_ansi(section),
                                               formats::to_ansi(key), formats::to_ansi(value));
  if (text.state == FileText::State::kRead && updated == text.bytes) return;
  replace_file(target, updated);
}

bool fits_setting(const std::string& value) {
  return formats::to_ansi(value).size() <= kValueLimit;
}

bool flag_is_on(const std::string& value) {
  if (value.size() == 4 && std::ranges::equal(value, std::string_view("true"), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
      }))
    return true;
  std::string_view digits = value;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::ranges::any_of(digits, [](char c) { return c != '0'; });
}

}  // namespace ui
