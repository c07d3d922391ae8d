#pragma once
// Drive letters on a host without them. Inside the program every path is a
// DOS path ("c:\data\setup.exe"); the folder named by PARVIX_HOME (default
// $XDG_CONFIG_HOME/parvix, or ~/.config/parvix) holds drives/ with one symlink per drive letter,
// named like "c:", whose target is the host folder of that drive's root. The same folder is the
// Windows directory, home of the settings file.
//
// The map is read from the file system at every call, so a test (or the user)
// can repoint a drive at any time, e.g. to change the disk in drive a:; only
// while a DriveMapHold is alive is each drive read once (see there).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// $PARVIX_HOME, or $XDG_CONFIG_HOME/parvix when XDG_CONFIG_HOME is an
// absolute path, or ~/.config/parvix; created with drives/ and the default
// "c:" -> "/" on first use.
std::filesystem::path parvix_home();

// The same folder as parvix_home() names it, neither made nor looked at.
std::filesystem::path parvix_home_named();

// The letters that have a drive link, in order ('a', 'c', ...).
std::vector<char> drive_letters();

// The host folder a drive's link points to; nullopt when there is no link.
std::optional<std::filesystem::path> drive_target(char letter);

// A drive is ready when its link exists and its target is a directory.
bool drive_ready(char letter);

// Points drive LETTER at TARGET (creates or replaces the link).
void map_drive(char letter, const std::filesystem::path& target);
void unmap_drive(char letter);

// While one is alive on a thread (a Go command holds one from its start to
// its end), each drive's link is read and its target looked at once, not
// for every path: a split or join resolves several paths for each split
// file. What was read is forgotten by map_drive and unmap_drive, by
// forget_drive_map() (called before every box a run shows, while the user
// may change the disk in a drive) and when the last hold ends.
class DriveMapHold {
 public:
  DriveMapHold();
  ~DriveMapHold();
  DriveMapHold(const DriveMapHold&) = delete;
  DriveMapHold& operator=(const DriveMapHold&) = delete;
};
void forget_drive_map();

// Host path of a DOS path. Relative paths are resolved first (see
// resolve_path). Throws Error 68 for a drive that has no link and 71 for a
// drive whose target is missing.
std::filesystem::path host_path(std::string_view dos_path);

// True when a DOS path can carry the host name NAME (of a file or folder)
// unchanged: it holds no "\" (which a DOS path reads as a separator), no
// ":" (which it reads as a drive), and no control character (a carriage
// return would be dropped from it). A host name that fails would name
// another file, or a folder elsewhere, once it is part of a DOS path.
bool dos_can_carry(std::string_view name);

// DOS path of an absolute host path, through the drive whose target is the
// longest match ("/mnt/floppy/x" -> "a:\x" when a: -> /mnt/floppy).
// nullopt when no drive holds it, or when a name below the drive's folder
// is one a DOS path cannot carry.
std::optional<std::string> dos_path_of(const std::filesystem::path& host);

// Helpers on DOS path texts.
// "c:\data" + "x" -> "c:\data\x"; "c:\" + "x" -> "c:\x".
std::string join_dos(std::string_view directory, std::string_view name);
// The last component: "c:\data\x.bin" -> "x.bin"; "x.bin" -> "x.bin".
std::string dos_file_name(std::string_view dos_path);
// The directory part: "c:\data\x.bin" -> "c:\data"; "c:\x" -> "c:\".
std::string dos_directory(std::string_view dos_path);

}  // namespace platform
