#include "platform/drive_map.h"

#include "platform/current_dir.h"
#include "platform/errors.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdlib.h>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path drives_folder() {
  return parvix_home() / "drives";
}

fs::path link_of(char letter) {
  return drives_folder() / (std::string(1, static_cast<char>(std::tolower(letter))) + ":");
}

// Components of a host path, with "." and ".." resolved lexically.
fs::path normal(const fs::path& path) {
  return path.lexically_normal();
}

// True when PREFIX is PATH or one of its ancestors (component-wise).
bool is_within(const fs::path& path, const fs::path& prefix) {
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
    if (q->empty()) continue;  // trailing separator
    if (p == path.end() || *p != *q) return false;
  }
  return true;
}

// The home whose drives folder was last found or made.
fs::path& ensured_home() {
  static thread_local fs::path home;
  return home;
}

}  // namespace

fs::path parvix_home() {
  fs::path home;
  if (const char* env = getenv("PARVIX_HOME"); env && *env) {
    home = env;
  } else {
    const char* user_home = getenv("HOME");
    home = fs::path(user_home && *user_home ? user_home : "/tmp") / ".config" / "parvix";
  }
  // Every path the program touches passes through here: the folder is
  // looked for once per home, and again only when a drive link is missing.
  fs::path& ensured = ensured_home();
  if (home == ensured) return home;
  std::error_code ignored;
  if (!fs::is_directory(home / "drives", ignored)) {
    fs::create_directories(home / "drives", ignored);
    fs::create_directory_symlink("/", home / "drives" / "c:", ignored);
  }
  ensured = home;
  return home;
}

std::vector<char> drive_letters() {
  std::vector<char> letters;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(drives_folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 2 && name[1] == ':' && std::islower(static_cast<unsigned char>(name[0])) &&
        entry.is_symlink(ec))
      letters.push_back(name[0]);
  }
  std::sort(letters.begin(), letters.end());
  return letters;
}

namespace {

// The text of the link at LINK, in one system call.
std::optional<std::string> link_text(const fs::path& link) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

}  // namespace

std::optional<fs::path> drive_target(char letter) {
  fs::path link = link_of(letter);
  auto text = link_text(link);
  if (!text && errno == ENOENT) {
    // The drives folder may have gone since it was made: make it again.
    std::error_code ignored;
    if (!fs::is_directory(link.parent_path(), ignored)) {
      ensured_home().clear();
      link = link_of(letter);
      text = link_text(link);
    }
  }
  if (!text) return std::nullopt;
  fs::path target = *text;
  if (target.is_relative()) target = link.parent_path() / target;
  return normal(target);
}

bool drive_ready(char letter) {
  auto target = drive_target(letter);
  std::error_code ec;
  return target && fs::is_directory(*target, ec);
}

void map_drive(char letter, const fs::path& target) {
  const fs::path link = link_of(letter);
  std::error_code ec;
  fs::remove(link, ec);
  fs::create_directory_symlink(target, link, ec);
  if (ec) throw Error::from_errno(ec.value());
}

void unmap_drive(char letter) {
  std::error_code ec;
  fs::remove(link_of(letter), ec);
}

fs::path host_path(std::string_view dos_path) {
  const std::string resolved = resolve_path(dos_path);
  const char letter = resolved[0];
  auto target = drive_target(letter);
  if (!target) throw Error(err::kDeviceUnavailable);
  std::error_code ec;
  if (!fs::is_directory(*target, ec)) throw Error(err::kDiskNotReady);
  fs::path host = *target;
  std::string_view rest = std::string_view(resolved).substr(3);
  while (!rest.empty()) {
    const auto cut = rest.find('\\');
    host /= std::string(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return host;
}

std::optional<std::string> dos_path_of(const fs::path& host) {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(host, ec), ec);
  if (ec) absolute = normal(fs::absolute(host));
  std::optional<char> best;
  std::size_t best_depth = 0;
  fs::path best_target;
  for (char letter : drive_letters()) {
    auto target = drive_target(letter);
    if (!target) continue;
    fs::path canonical = fs::weakly_canonical(*target, ec);
    if (ec) canonical = *target;
    if (!is_within(absolute, canonical)) continue;
    const auto depth = static_cast<std::size_t>(std::distance(canonical.begin(), canonical.end()));
    if (!best || depth > best_depth) best = letter, best_depth = depth, best_target = canonical;
  }
  if (!best) return std::nullopt;
  std::string dos = std::string(1, *best) + ":\\";
  const fs::path relative = absolute.lexically_relative(best_target);
  bool first = true;
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (!first) dos += '\\';
    dos += name;
    first = false;
  }
  return dos;
}

std::string join_dos(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

std::string dos_file_name(std::string_view dos_path) {
  const auto cut = dos_path.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1));
}

std::string dos_directory(std::string_view dos_path) {
  const auto cut = dos_path.find_last_of('\\');
  if (cut == std::string_view::npos) {
    const auto colon = dos_path.find(':');
    return colon == std::string_view::npos ? std::string()
                                           : std::string(dos_path.substr(0, colon + 1));
  }
  // Keep the separator of a root ("c:\").
  if (cut == 2 && dos_path.size() > 1 && dos_path[1] == ':')
    return std::string(dos_path.substr(0, 3));
  return std::string(dos_path.substr(0, cut));
}

}  // namespace platform
