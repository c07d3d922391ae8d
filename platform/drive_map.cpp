#include "platform/drive_map.h"

#include "platform/current_dir.h"
#include "platform/errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdlib.h>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Every path the program touches is resolved here, several times for each
// split file, so the work is done on plain texts: a path object is made
// once per answer, and only a link whose text is not plain already is
// normalised through one.

namespace {

char lower(char letter) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// FOLDER + '/' + NAME, without doubling a separator FOLDER ends with.
std::string join_host(std::string folder, std::string_view name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += name;
  return folder;
}

// $PARVIX_HOME, or parvix in the user's configuration folder:
// $XDG_CONFIG_HOME when it is an absolute path (a relative one is to be
// ignored), else ~/.config.
std::string home_text() {
  if (const char* env = getenv("PARVIX_HOME"); env && *env) return env;
  if (const char* config = getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return join_host(config, "parvix");
  const char* user_home = getenv("HOME");
  return join_host(user_home && *user_home ? user_home : "/tmp", ".config/parvix");
}

bool is_directory(const std::string& host) {
  struct stat info;
  return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The home whose drives folder was last found or made, and that folder.
struct EnsuredHome {
  std::string home;
  std::string drives;
};

EnsuredHome& ensured() {
  static thread_local EnsuredHome instance;
  return instance;
}

// The drives folder of the home now named: looked for once per home, and
// made with the default c: -> / when missing.
const std::string& drives_folder() {
  EnsuredHome& known = ensured();
  std::string home = home_text();
  if (home == known.home) return known.drives;
  std::string drives = join_host(home, "drives");
  if (!is_directory(drives)) {
    std::error_code ignored;
    fs::create_directories(drives, ignored);
    fs::create_directory_symlink("/", join_host(drives, "c:"), ignored);
  }
  known = EnsuredHome{std::move(home), std::move(drives)};
  forget_drive_map();  // another home, another map
  return known.drives;
}

std::string link_of(char letter) {
  const char name[] = {lower(letter), ':', '\0'};
  return join_host(drives_folder(), name);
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

// The text of the link at LINK, in one system call.
std::optional<std::string> link_text(const std::string& link) {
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

// An absolute path that normalising would leave as it is: no empty, "." or
// ".." component, no separator at the end.
bool is_plain_absolute(std::string_view text) {
  if (text.empty() || text[0] != '/' || (text.size() > 1 && text.back() == '/')) return false;
  std::size_t start = 1;
  while (start < text.size()) {
    const std::size_t cut = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, cut - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = cut + 1;
  }
  return true;
}

// What a DriveMapHold keeps of each drive: its link's target (nullopt: no
// link) and whether that is a folder, each read at the first need.
struct KnownDrive {
  bool target_read = false;
  std::optional<std::string> target;
  std::optional<bool> ready;
};

struct HeldMap {
  int holds = 0;
  KnownDrive drives[26];
};

HeldMap& held() {
  static thread_local HeldMap instance;
  return instance;
}

KnownDrive* known_drive(char letter) {
  HeldMap& map = held();
  const int index = lower(letter) - 'a';
  if (map.holds == 0 || index < 0 || index >= 26) return nullptr;
  return &map.drives[index];
}

std::optional<std::string> read_target_text(char letter);

// The normal host path a drive's link points to, without a separator at the
// end; nullopt when there is no link. Read once while the map is held.
std::optional<std::string> target_text(char letter) {
  KnownDrive* known = known_drive(letter);
  if (!known) return read_target_text(letter);
  if (!known->target_read) {
    known->target = read_target_text(letter);
    known->target_read = true;
  }
  return known->target;
}

// True when the drive's target TARGET is a folder (looked at once while the
// map is held).
bool target_ready(char letter, const std::string& target) {
  KnownDrive* known = known_drive(letter);
  if (!known) return is_directory(target);
  if (!known->ready) known->ready = is_directory(target);
  return *known->ready;
}

std::optional<std::string> read_target_text(char letter) {
  std::string link = link_of(letter);
  auto text = link_text(link);
  if (!text && errno == ENOENT && !is_directory(drives_folder())) {
    // The drives folder has gone since it was made: make it again.
    ensured() = EnsuredHome{};
    link = link_of(letter);
    text = link_text(link);
  }
  if (!text) return std::nullopt;
  if (is_plain_absolute(*text)) return text;
  fs::path target = *text;
  if (target.is_relative()) target = fs::path(link).parent_path() / target;
  std::string normal = target.lexically_normal().string();
  // A folder's path does not end in a separator, the root's apart.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

DriveMapHold::DriveMapHold() {
  ++held().holds;
}

DriveMapHold::~DriveMapHold() {
  if (--held().holds == 0) forget_drive_map();
}

void forget_drive_map() {
  for (KnownDrive& known : held().drives) known = KnownDrive{};
}

fs::path parvix_home() {
  drives_folder();
  return ensured().home;
}

fs::path parvix_home_named() {
  return home_text();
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

std::optional<fs::path> drive_target(char letter) {
  auto text = target_text(letter);
  if (!text) return std::nullopt;
  return fs::path(std::move(*text));
}

bool drive_ready(char letter) {
  auto target = target_text(letter);
  return target && target_ready(letter, *target);
}

void map_drive(char letter, const fs::path& target) {
  forget_drive_map();
  const fs::path link = link_of(letter);
  std::error_code ec;
  fs::remove(link, ec);
  fs::create_directory_symlink(target, link, ec);
  if (ec) throw Error::from_errno(ec.value());
}

void unmap_drive(char letter) {
  forget_drive_map();
  std::error_code ec;
  fs::remove(link_of(letter), ec);
}

fs::path host_path(std::string_view dos_path) {
  const std::string resolved = resolve_path(dos_path);
  auto target = target_text(resolved[0]);
  if (!target) throw Error(err::kDeviceUnavailable);
  if (!target_ready(resolved[0], *target)) throw Error(err::kDiskNotReady);
  std::string host = std::move(*target);
  std::string_view rest = std::string_view(resolved).substr(3);
  while (!rest.empty()) {
    const auto cut = rest.find('\\');
    host = join_host(std::move(host), rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return fs::path(std::move(host));
}

bool dos_can_carry(std::string_view name) {
  return name.find_first_of("\\:") == std::string_view::npos &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::optional<std::string> dos_path_of(const fs::path& host) {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(host, ec), ec);
  if (ec) absolute = fs::absolute(host).lexically_normal();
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
    if (!dos_can_carry(name)) return std::nullopt;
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
