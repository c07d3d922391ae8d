#include "engine/set/hidden_name.h"

#include "platform/drive_map.h"

#include <random>

namespace engine {

namespace {

// Longest file name a host folder takes.
constexpr std::size_t kHostNameLimit = 255;

std::string random_suffix() {
  static std::mt19937 generator{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

// NAME cut to at most LIMIT bytes, never inside a UTF-8 character.
std::string cut_name(std::string name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  name.resize(end);
  return name;
}

}  // namespace

std::string hidden_path_beside(std::string_view final_path) {
  const std::string tail = ".parvix-" + random_suffix();
  const std::string name =
      cut_name(platform::dos_file_name(final_path), kHostNameLimit - 1 - tail.size());
  return platform::join_dos(platform::dos_directory(final_path), "." + name + tail);
}

}  // namespace engine
