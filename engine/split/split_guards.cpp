/*
 * Decides which files around a split may be overwritten or deleted, and asks or refuses where the
 * user's data is at stake. The check functions return a Refusal and change nothing, the asking
 * ones can end the run, and the removing ones delete. Whether a file is ours is judged by its
 * content, read through kBatchChannel, and one that cannot be read counts as somebody else's. The
 * kind of an entry is taken without following a link.
 */
#include "engine/split/split_guards.h"

#include "engine/run/channel_roles.h"
#include "engine/set/checksum_io.h"
#include "engine/set/path_checks.h"
#include "engine/set/set_files.h"
#include "engine/set/set_folder.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/folder_names.h"
#include "platform/new_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <utility>

namespace engine {

namespace {

Refusal refusal(std::string text) {
  return {std::move(text), ui::style::kCritical, "Error!"};
}

// Deletes PATH when it exists, is not the file being split and is one the
// user was asked about.
void remove_if_stale(Operation& operation, const std::string& path, const std::string& source_path,
                     const std::function<bool(const std::string&)>& asked_about) {
  // check_not_writing_over_source looks at the planned numbers only, so the source can still be a
  // higher piece, as when photo.009 is split into photo.001 to photo.005; same_file keeps it from
  // being deleted.
  if (!platform::file_exists(path) || platform::same_file(path, source_path)) return;
  if (!asked_about(path)) return;
  operation.attempt("Deleting", path, [&] { platform::delete_file(path); });
}

// True when PATH is a regular file that begins as the rejoin batch files
// this program writes. A file that cannot be read is nobody's we know.
bool is_our_batch_file(Operation& operation, const std::string& path) {
  try {
    // A link is nobody's we know either: its target is not ours to judge.
    if (platform::path_entry(path).kind != platform::PathEntry::Kind::kRegular) return false;
  } catch (const platform::Error&) {
    return false;
  }
  auto& channels = operation.channels();
  std::string start(formats::rejoin_batch_start_length(), '\0');
  try {
    channels.open(kBatchChannel, path, platform::Access::kReadBytes);
    const bool long_enough =
        channels.length(kBatchChannel) >= static_cast<std::int64_t>(start.size());
    if (long_enough)
      channels.read(kBatchChannel, std::as_writable_bytes(std::span(start.data(), start.size())));
    channels.close(kBatchChannel);
    return long_enough && formats::is_rejoin_batch_start(start);
  } catch (const platform::Error&) {
    // The channel may still be open after a failed read; it is closed so the next check can use
    // it. A second failure changes nothing, since the answer is already false.
    try {
      platform::channels().close(kBatchChannel);
    } catch (const platform::Error&) {
    }
    return false;
  }
}

// "Replace it?" for a file beside the set that is not ours; No ends the run.
void ask_to_replace(Operation& operation, const std::string& path) {
  if (operation.message("File '" + path + "' already exists. Replace it?",
                        ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault,
                        "Split files?") != ui::Answer::kYes)
    operation.full_end();
}

// What stands at PATH itself (a link not followed); a drive that cannot be
// reached is left to the open, which reports it.
platform::PathEntry::Kind entry_kind(const std::string& path) {
  try {
    return platform::path_entry(path).kind;
  } catch (const platform::Error&) {
    // Read as missing, the entry makes the callers skip their question, deletion or refusal
    // instead of failing here.
    return platform::PathEntry::Kind::kMissing;
  }
}

}  // namespace

void ask_before_replacing_batch_file(Operation& operation, const std::string& destination,
                                     const std::string& base) {
  const std::string path = batch_file_path(destination, base);
  // The kind is tested first, so a folder or link is neither opened nor asked about.
  if (entry_kind(path) != platform::PathEntry::Kind::kRegular || is_our_batch_file(operation, path))
    return;
  ask_to_replace(operation, path);
}

void remove_batch_file_before_writing(Operation& operation, const std::string& destination,
                                      const std::string& base) {
  const std::string path = batch_file_path(destination, base);
  const auto kind = entry_kind(path);
  // Both kinds are deleted without a look at the content: consent belongs to
  // ask_before_replacing_batch_file, which has to run before this. A folder of that name is left
  // in place.
  if (kind != platform::PathEntry::Kind::kRegular && kind != platform::PathEntry::Kind::kLink)
    return;
  operation.attempt("Deleting", path, [&] { platform::delete_file(path); });
}

bool is_our_checksum_file(Operation& operation, const std::string& path, const std::string& base) {
  if (entry_kind(path) != platform::PathEntry::Kind::kRegular) return false;
  try {
    const auto list = load_checksum_file(operation.channels(), kBatchChannel, path);
    // A list that parses but has no line for the first piece belongs to other files: for base
    // photo it must name photo.001. load_checksum_file may also return nothing, which counts as
    // not ours.
    return list && !list->digests_for(formats::split_file_name(base, 1)).empty();
  } catch (const platform::Error&) {
    return false;
  }
}

void ask_before_replacing_checksum_file(Operation& operation, const std::string& destination,
                                        const std::string& base) {
  const std::string path = checksum_file_path(destination, base);
  switch (entry_kind(path)) {
    case platform::PathEntry::Kind::kDirectory:
    case platform::PathEntry::Kind::kOther:
      operation.show(refusal(not_a_regular_file_text(path)));
      // There is no break after this call: full_end must not return, or control would run on into
      // the regular-file case.
      operation.full_end();
    case platform::PathEntry::Kind::kRegular:
      if (!is_our_checksum_file(operation, path, base)) ask_to_replace(operation, path);
      return;
    case platform::PathEntry::Kind::kMissing:
    case platform::PathEntry::Kind::kLink:
      return;
  }
}

std::optional<Refusal> check_source_not_link(const std::string& source_path, bool deleting) {
  if (!deleting || entry_kind(source_path) != platform::PathEntry::Kind::kLink) return std::nullopt;
  std::string target;
  try {
    target = platform::link_target(source_path);
  } catch (const platform::Error&) {
    // Gone or changed since it was looked at: the refusal still stands.
  }
  return refusal("The file to split is a link: '" + source_path + "' leads to '" + target +
                 "'. Split the file it leads to, or keep the source.");
}

std::optional<Refusal> check_batch_name(const std::string& source_name) {
  if (formats::fits_batch_file(source_name)) return std::nullopt;
  return refusal("The name '" + source_name + "' cannot be written into a rejoin batch file.");
}

std::optional<Refusal> check_not_writing_over_source(const std::string& destination,
                                                     const std::string& base, std::int64_t planned,
                                                     bool raw, bool checksum,
                                                     const std::string& source_path) {
  std::vector<std::string> paths;
  for (const int piece : split_numbers_to_probe(destination, base, static_cast<int>(planned)))
    paths.push_back(split_file_path(destination, base, piece));
  // Names this split will not write are left off, so a source called photo.bat passes when the
  // split is not raw.
  if (raw) paths.push_back(batch_file_path(destination, base));
  if (checksum) paths.push_back(checksum_file_path(destination, base));
  for (const auto& path : paths)
    if (platform::same_file(path, source_path))
      return refusal("The destination holds the file being split: '" + path +
                     "'. Choose another destination.");
  return std::nullopt;
}

void remove_stale_files(Operation& operation, const std::string& destination,
                        const std::string& base, std::int64_t created, bool raw,
                        const std::string& source_path,
                        const std::function<bool(const std::string&)>& asked_about) {
  // Numbers up to CREATED are the new set's own: with 3 created over an old set of 5, pieces 4 and
  // 5 are offered for removal.
  for (const int piece : split_numbers_to_probe(destination, base, formats::kHighestSetNumber))
    if (piece > created)
      remove_if_stale(operation, split_file_path(destination, base, piece), source_path,
                      asked_about);
  const std::string batch = batch_file_path(destination, base);
  // After a raw split BASE.bat is the new set's own file, hence the test on raw.
  if (!raw && is_our_batch_file(operation, batch))
    remove_if_stale(operation, batch, source_path, asked_about);
}

std::vector<std::string> recovery_file_paths(const std::string& destination,
                                             const std::string& base) {
  std::vector<std::string> paths;
  for (const std::string& name :
       platform::folder_names(destination).value_or(std::vector<std::string>{})) {
    // The 9 is the length of .vol plus .par2, so at least one character must stand between them:
    // for base a, a.vol0+1.par2 has 13 characters against 10 and passes, while a.vol.par2 has
    // exactly 10 and does not.
    if (name == base + ".par2" || (name.size() > base.size() + 9 &&
                                   name.starts_with(base + ".vol") && name.ends_with(".par2")))
      paths.push_back(platform::join_dos(destination, name));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

void remove_stale_recovery_files(Operation& operation, const std::string& destination,
                                 const std::string& base, const std::string& source_path,
                                 const std::function<bool(const std::string&)>& asked_about) {
  // Written as single characters, the array has no closing null: sizeof gives 8, and the zero
  // inside is compared like the rest.
  static constexpr char kPacketStart[] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
  // The paths are gathered in full before the first deletion, so removing files does not disturb
  // the listing.
  for (const auto& path : recovery_file_paths(destination, base)) {
    if (entry_kind(path) != platform::PathEntry::Kind::kRegular) continue;
    std::array<char, sizeof kPacketStart> start{};
    auto& channels = operation.channels();
    bool ours = false;
    try {
      channels.open(kBatchChannel, path, platform::Access::kReadBytes);
      if (channels.length(kBatchChannel) >= static_cast<std::int64_t>(start.size())) {
        channels.read(kBatchChannel, std::as_writable_bytes(std::span(start)));
        ours = std::equal(start.begin(), start.end(), std::begin(kPacketStart));
      }
      // The channel has to be closed before remove_if_stale deletes the same file.
      channels.close(kBatchChannel);
    } catch (const platform::Error&) {
      try {
        platform::channels().close(kBatchChannel);
      } catch (const platform::Error&) {
      }
    }
    // Asked here too, ahead of remove_if_stale, so that a file the user was not asked about is not
    // logged as removed.
    if (!ours || !asked_about(path)) continue;
    operation.log("Removing old recovery file: " + path);
    remove_if_stale(operation, path, source_path, asked_about);
  }
}

}  // namespace engine
