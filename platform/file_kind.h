#pragma once
// What stands at a path before the program reads or writes it, looked at
// without opening anything (opening a fifo waits for its other end), and the
// few whole-file actions a rebuilt file needs: a new file made under a name
// nobody else holds, a rename over the final name, a cut back to a length.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class FileKind {
  kMissing,       // nothing at the path
  kRegular,       // a regular file, or a link to one
  kDirectory,     // a folder, or a link to one
  kOther,         // a fifo, a device or a socket, or a link to one
  kDanglingLink,  // a symbolic link whose target does not exist
};

// The kind of what stands at DOS_PATH, links followed. Throws Error 68 or 71
// for a drive that cannot be reached.
FileKind file_kind(std::string_view dos_path);

// The kind, as file_kind says it, and the length of a regular file (0 for
// any other kind), from the same look.
struct FileFacts {
  FileKind kind = FileKind::kMissing;
  std::int64_t length = 0;
};
FileFacts file_facts(std::string_view dos_path);

// True when DOS_PATH itself is a symbolic link (to anything, or nothing).
bool is_symbolic_link(std::string_view dos_path);

// Creates DOS_PATH as a new, empty regular file; fails with 58 when anything
// is already there (links included, never followed).
void create_new_file(std::string_view dos_path);

// Renames FROM to TO in one step, replacing whatever file or link TO names.
void rename_file(std::string_view from, std::string_view to);

// Cuts the file at DOS_PATH to LENGTH bytes.
void truncate_file(std::string_view dos_path, std::int64_t length);

}  // namespace platform
