#pragma once
// What stands at a path before the program reads or writes it, looked at
// without opening anything (opening a fifo waits for its other end), and the
// few whole-file actions a rebuilt file needs: a new file made under a name
// nobody else holds, a rename over the final name, a cut back to a length.

#include <cstdint>
#include <filesystem>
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

// The host path DOS_PATH leads to, every link followed and "." and ".."
// gone. With WEAKLY, a tail that does not exist yet is kept as written;
// without, a path that does not exist throws. Throws Error from errno (68 or
// 71 for a drive that cannot be reached).
std::filesystem::path real_host_path(std::string_view dos_path, bool weakly = false);

// The file system (its device number) HOST_PATH lies on, links followed.
// Throws Error from errno.
std::uint64_t file_system_of(const std::filesystem::path& host_path);

// The kind, as file_kind says it, and the length of a regular file (0 for
// any other kind), from the same look. With LENGTH_WANTED the look counts as
// a length query to the fault seam (for a regular file), so a test can make
// it fail as a failed stat would: it throws Error.
struct FileFacts {
  FileKind kind = FileKind::kMissing;
  std::int64_t length = 0;
};
FileFacts file_facts(std::string_view dos_path, bool length_wanted = false);

// True when DOS_PATH itself is a symbolic link (to anything, or nothing).
bool is_symbolic_link(std::string_view dos_path);

// What the symbolic link DOS_PATH holds, as written in it (a host path).
// Throws Error from errno (5, as EINVAL gives, for anything but a link).
std::string link_target(std::string_view dos_path);

// Creates DOS_PATH as a new, empty regular file; fails with 58 when anything
// is already there (links included, never followed).
void create_new_file(std::string_view dos_path);

// Renames FROM to TO in one step, replacing whatever file or link TO names.
void rename_file(std::string_view from, std::string_view to);

// Cuts the file at DOS_PATH to LENGTH bytes.
void truncate_file(std::string_view dos_path, std::int64_t length);

}  // namespace platform
