#include "engine/set/path_checks.h"

#include "platform/channels.h"
#include "platform/file_kind.h"
#include "platform/new_file.h"

#include <utility>

namespace engine {

namespace {

// A drive that cannot be reached is left to the open, which reports it.
platform::FileKind kind_of(const std::string& path) {
  try {
    return platform::file_kind(path);
  } catch (const platform::Error&) {
    return platform::FileKind::kMissing;
  }
}

Refusal refusal(std::string text) {
  return {std::move(text), ui::style::kCritical, "File Error"};
}

}  // namespace

std::string not_a_regular_file_text(const std::string& path) {
  return "Not a regular file: " + path;
}

std::string dangling_link_text(const std::string& path) {
  return "Not writing through a dangling link: " + path;
}

std::optional<Refusal> check_readable_file(const std::string& path) {
  if (kind_of(path) == platform::FileKind::kOther) return refusal(not_a_regular_file_text(path));
  return std::nullopt;
}

std::optional<Refusal> check_writable_kind(platform::FileKind kind, const std::string& path) {
  switch (kind) {
    case platform::FileKind::kOther:
      return refusal(not_a_regular_file_text(path));
    case platform::FileKind::kDanglingLink:
      return refusal(dangling_link_text(path));
    case platform::FileKind::kRegular:
    case platform::FileKind::kMissing:
    case platform::FileKind::kDirectory:
      break;
  }
  return std::nullopt;
}

std::optional<Refusal> check_writable_path(const std::string& path) {
  return check_writable_kind(kind_of(path), path);
}

void make_way_for_new_file(Operation& operation, const std::string& path) {
  // Nothing at the name, as for each split file of a new set: one look. A
  // drive that cannot be reached goes the long way, to be reported.
  try {
    if (platform::path_entry(path).kind == platform::PathEntry::Kind::kMissing) return;
  } catch (const platform::Error&) {
  }
  operation.end_if_refused(check_writable_path(path));
  if (operation.attempt([&] { return platform::is_symbolic_link(path); }))
    operation.attempt("Deleting", path, [&] { platform::delete_file(path); });
}

}  // namespace engine
