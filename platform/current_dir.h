#pragma once
// The process's current drive and, for each drive, its current directory, as
// DOS keeps them. A bare or relative name is resolved against them. Changing
// the current drive or the current drive's directory also moves the host
// process's working directory, so child processes start there.

#include <string>
#include <string_view>

namespace platform {

// The current drive letter ('c').
char current_drive();

// Makes LETTER the current drive. Throws 68 for a drive without a link and
// 71 for a drive that is not ready; nothing changes then.
void set_current_drive(char letter);

// The current directory of drive LETTER (default: the current drive), as a
// DOS path: "c:\" for a root, "c:\data" otherwise.
std::string current_directory(char letter = 0);

// Sets the current directory of the drive the path names (ChDir): the
// current drive stays. Throws 76 when the directory does not exist, 71 when
// the drive is not ready.
void change_directory(std::string_view dos_path);

// An absolute, normalised DOS path: "x.bin" -> current drive and directory;
// "a:x" -> drive a:'s current directory; "\x" -> current drive's root;
// "." and ".." resolved, repeated separators collapsed, drive letter lower case.
std::string resolve_path(std::string_view path);

}  // namespace platform
