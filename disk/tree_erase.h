#pragma once
// The erase behind format_disk: our own `deltree`, which empties the root
// folder of a floppy drive and nothing else.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace disk {

// Exit statuses of deltree.
namespace deltree_status {
inline constexpr int kErased = 0;
inline constexpr int kUsage = 1;  // not exactly "/Y" and "a:\" or "b:\"
// drive missing or not ready, the host root, not a file system of its own,
// or one that holds what must stay (see erase_refusal)
inline constexpr int kTargetRefused = 2;
inline constexpr int kNotAllErased = 3;  // some entries could not be deleted
}  // namespace deltree_status

// The floppy root named by ARGS when they are the switch "/Y" (any case) and
// "a:\" or "b:\", in either order; the empty text for anything else.
std::string deltree_target(const std::vector<std::string>& args);

// The host folder behind FLOPPY_ROOT ("a:\"), symlinks of the drive map
// followed. Throws platform::Error (68, 71) for a drive without a link or not
// ready, and 75 when the folder is the host's root "/".
std::filesystem::path erase_target(std::string_view floppy_root);

// Deletes every file, link and folder inside FOLDER and keeps FOLDER. Never
// follows a symlink below FOLDER (the link itself goes) and never enters
// another file system. Goes on past entries it cannot delete; returns one
// line for each of them (empty when all went).
std::vector<std::string> erase_folder_contents(const std::filesystem::path& folder);

// The whole command: checks ARGS, resolves the target, refuses one that
// erase_refusal refuses, empties it. Problems, and why a target is refused,
// are written to ERRORS; returns a deltree_status value.
int deltree_command(const std::vector<std::string>& args, std::ostream& errors);

}  // namespace disk
