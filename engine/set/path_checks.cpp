#include "engine/set/path_checks.h"

#include "platform/channels.h"
#include "platform/file_kind.h"
#include "platform/new_file.h"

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

[[noreturn]] void refuse(Operation& operation, const std::string& text) {
  operation.message(text, ui::style::kCritical, "File Error");
  operation.full_end();
}

}  // namespace

std::string not_a_regular_file_text(const std::string& path) {
  return "Not a regular file: " + path;
}

std::string dangling_link_text(const std::string& path) {
  return "Not writing through a dangling link: " + path;
}

void refuse_unless_regular_file(Operation& operation, const std::string& path) {
  if (kind_of(path) == platform::FileKind::kOther) refuse(operation, not_a_regular_file_text(path));
}

void refuse_unless_writable_path(Operation& operation, const std::string& path) {
  switch (kind_of(path)) {
    case platform::FileKind::kOther:
      refuse(operation, not_a_regular_file_text(path));
    case platform::FileKind::kDanglingLink:
      refuse(operation, dangling_link_text(path));
    case platform::FileKind::kRegular:
    case platform::FileKind::kMissing:
    case platform::FileKind::kDirectory:
      return;
  }
}

void make_way_for_new_file(Operation& operation, const std::string& path) {
  // Nothing at the name, as for each split file of a new set: one look. A
  // drive that cannot be reached goes the long way, to be reported.
  try {
    if (platform::path_entry(path).kind == platform::PathEntry::Kind::kMissing) return;
  } catch (const platform::Error&) {
  }
  refuse_unless_writable_path(operation, path);
  if (operation.attempt([&] { return platform::is_symbolic_link(path); }))
    operation.attempt("Deleting", path, [&] { platform::delete_file(path); });
}

}  // namespace engine
