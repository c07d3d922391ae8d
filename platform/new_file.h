#pragma once
// The one way a file the program writes comes to be: the split files, the
// rebuilt file and its hidden file, the batch file, the checksum file, the
// log and the settings file. Whatever stood at the name makes way first (a
// link is removed and its target left alone; a file is removed, never the
// file the run reads), then the file is created new with O_CREAT | O_EXCL |
// O_NOFOLLOW, mode 0600, and written only through the descriptor it was
// created with; it gets its final mode (that of the file it replaces, owner
// and group where the process may set them) through that descriptor too. No
// name is opened twice, so a link swapped in meanwhile makes the creation
// fail rather than lead the data elsewhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The permissions (and owner) a file written ends with.
struct FileMode {
  unsigned permissions = 0;  // the bits of 07777
  std::optional<unsigned> owner;
  std::optional<unsigned> group;
};

// What stands at a path, looked at without following a link.
struct PathEntry {
  enum class Kind { kMissing, kRegular, kLink, kDirectory, kOther };
  Kind kind = Kind::kMissing;
  FileMode mode;            // of a regular file
  std::uint64_t links = 0;  // hard links of a regular file
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Throws Error 68 or 71 for a drive that cannot be reached.
PathEntry path_entry(std::string_view dos_path);
PathEntry path_entry_of_host(const std::string& host_path);

// The mode of a file that replaces nothing: 0666 less the process's umask.
FileMode new_file_mode();

// While one is alive (a Go command holds one from its start to its end), the
// umask is the one read when the first hold began: reading it costs three
// system calls, and a split creates a file for each split file. Without a
// hold it is read for every new file.
class UmaskHold {
 public:
  UmaskHold();
  ~UmaskHold();
  UmaskHold(const UmaskHold&) = delete;
  UmaskHold& operator=(const UmaskHold&) = delete;
};

// While one lives, the file at DOS_PATH (as it is now: device and inode) is
// the run's source: no new file replaces it, whatever name reaches it.
class SourceGuard {
 public:
  explicit SourceGuard(std::string_view dos_path);
  ~SourceGuard();
  SourceGuard(const SourceGuard&) = delete;
  SourceGuard& operator=(const SourceGuard&) = delete;
};

// True when HOST_PATH (not followed when a link) is the guarded source.
bool is_guarded_source(const std::string& host_path);

// Makes way at DOS_PATH for a new file and returns the mode it is to end
// with: a link is removed (its target stays as it is), a regular file is
// removed and its mode kept. Throws Error 70 for the run's source and 75 for
// a folder, a fifo or a device; nothing is removed then.
FileMode make_way_at(std::string_view dos_path);

// Creates the new regular file HOST_PATH (0600) and returns its descriptor,
// open for reading and writing. Throws Error 58 when anything is there, a
// link included, and 76 when its folder is missing.
int create_new_host_file(const std::string& host_path);
// As create_new_host_file, or -1 when something is at HOST_PATH.
int try_create_new_host_file(const std::string& host_path);

// Makes way at DOS_PATH and creates the new file there (make_way_at, then
// create_new_host_file) and returns its descriptor and the mode it is to end
// with. The creation is tried first: where nothing stands at the name, as
// for each split file of a new set, nothing else is looked at.
struct NewFile {
  int fd = -1;
  FileMode final_mode;
};
NewFile create_new_file_at(std::string_view dos_path);

// Gives the open file FD its final MODE; an owner or group the process may
// not set is left as it is.
void give_mode(int fd, const FileMode& mode);

}  // namespace platform
