/*
 * Guards the files around a split. Two checks end the operation before anything is written: one
 * for a name a batch file cannot hold, one for an output path that is the source itself. The
 * others look for an older set under the same base name and delete what is left of it once the new
 * files exist, sparing the source.
 */
#include "engine/split_guards.h"

#include "engine/set_format.h"
#include "engine/split_plan.h"
#include "platform/channels.h"

namespace engine {

namespace {

// Does not return, because the full end leaves the operation; callers need no return of their own
// after it.
[[noreturn]] void refuse(Operation& operation, const std::string& text) {
  operation.message(text, ui::style::kCritical, "Error!");
  operation.full_end();
}

// Deletes PATH when it exists and is not the file being split.
void remove_if_stale(Operation& operation, const std::string& path,
                     const std::string& source_path) {
  // The source may itself bear a split file's name from an older set, so it is compared as a file
  // and left alone.
  if (!platform::file_exists(path) || platform::same_file(path, source_path)) return;
  operation.attempt([&] { platform::delete_file(path); });
}

}  // namespace

void refuse_unwritable_batch_name(Operation& operation, const std::string& source_name) {
  if (fits_batch_file(source_name)) return;
  refuse(operation, "The name '" + source_name + "' cannot be written into a rejoin batch file.");
}

void refuse_writing_over_source(Operation& operation, const std::string& destination,
                                const std::string& base, std::int64_t planned, bool raw,
                                const std::string& source_path) {
  const auto refuse_if_source = [&](const std::string& path) {
    if (platform::same_file(path, source_path))
      refuse(operation, "The destination holds the file being split: '" + path +
                            "'. Choose another destination.");
  };
  // Tries each name the split is going to create: with 3 planned, pieces 1 to 3, and for a raw
  // split the batch file too. This must come before the first write, which could destroy the
  // source.
  for (int piece = 1; piece <= planned; ++piece)
    refuse_if_source(split_file_path(destination, base, piece));
  if (raw) refuse_if_source(batch_file_path(destination, base));
}

// Tries the whole range of numbers, so a set with gaps is found too: piece 7 alone is enough. A
// batch file alone does not count.
bool old_set_exists(const std::string& destination, const std::string& base) {
  for (int piece = 1; piece <= kMaxSplitFiles; ++piece)
    if (platform::file_exists(split_file_path(destination, base, piece))) return true;
  return false;
}

void remove_stale_files(Operation& operation, const std::string& destination,
                        const std::string& base, std::int64_t created, bool raw,
                        const std::string& source_path) {
  // Starts after the last file created: with 3 created, pieces 4 to 999 of a longer, older set are
  // removed, which keeps them from being taken for part of the new one.
  for (auto piece = static_cast<int>(created) + 1; piece <= kMaxSplitFiles; ++piece)
    remove_if_stale(operation, split_file_path(destination, base, piece), source_path);
  // A raw split has a batch file of its own at this path; for other splits one found here is a
  // leftover.
  if (!raw) remove_if_stale(operation, batch_file_path(destination, base), source_path);
}

}  // namespace engine
