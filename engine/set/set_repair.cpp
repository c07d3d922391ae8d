/*
 * Checks a set against its PAR2 recovery files and rebuilds what is missing or damaged.
 * check_recovery_set reads the packets and marks each slice of each protected file good or bad;
 * rebuild_recovery_set takes that result, feeds the good slices and enough recovery slices to a
 * solver, and hands each whole file to a callback. repair_recovery_set supplies a callback that
 * writes the file to disk. The order of check.files must stay that of the main packet, as a
 * slice's constant depends on its position. Reads share one channel, so one read must end before
 * the next begins.
 */
#include "engine/set/set_repair.h"

#include "engine/run/channel_roles.h"
#include "engine/run/step_channels.h"
#include "engine/set/hidden_name.h"
#include "formats/par2_packets.h"
#include "formats/par2_recovery.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/file_kind.h"
#include "platform/folder_names.h"
#include "platform/new_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;
namespace par2 = formats::par2;

// Read size only. It has no tie to the slice size, so a slice may span several blocks and a block
// several slices.
constexpr std::size_t kBlock = std::size_t{1} << 20;

// The names in FOLDER. A name is looked up here, never opened as a path
// first, so a name the recovery data gives can only reach this folder's files.
std::set<std::string> names_in(const std::string& folder) {
  // The set is sorted, which fixes the order in which recovery_file_names returns the volumes.
  // Lookups in it are exact, case included.
  auto listed = platform::list_folder(folder);
  return {std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end())};
}

// True when NAME in FOLDER is a regular file, or a link to one.
bool is_regular_in(const std::string& folder, const std::string& name) {
  return platform::file_kind(platform::join_dos(folder, name)) == platform::FileKind::kRegular;
}

// The 9 is the length of ".vol" plus ".par2", and the size must exceed it so that the two cannot
// overlap or touch. For the stem "a", "a.vol.par2" has 10 characters and is refused, while
// "a.vol0.par2" has 11 and passes.
bool is_volume_name(const std::string& name, const std::string& base) {
  return name.size() > base.size() + 9 && name.starts_with(base + ".vol") &&
         name.ends_with(".par2");
}

// Calls EACH with the file's bytes in blocks, up to LIMIT bytes.
template <typename Each>
void read_blocks(const std::string& path, std::uint64_t limit, Each each) {
  StepChannels channels(platform::channels());
  channels.open(kRepairReadChannel, path, platform::Access::kReadBytes);
  try {
    // A file shorter than LIMIT simply ends early, without an error, and an empty file never calls
    // EACH. Callers that care about the length must compare it themselves.
    auto left = std::min<std::uint64_t>(
        limit, static_cast<std::uint64_t>(channels.length(kRepairReadChannel)));
    std::vector<std::byte> block(static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlock)));
    while (left > 0) {
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
      channels.read(kRepairReadChannel, std::span(block).first(part));
      each(std::span<const std::byte>(block).first(part));
      left -= part;
    }
    channels.close(kRepairReadChannel);
  } catch (...) {
    // Catches everything, not just platform::Error, because EACH is the caller's code and may
    // throw something else while the channel is open.
    channels.close(kRepairReadChannel);
    throw;
  }
}

std::vector<std::byte> whole_file(const std::string& path) {
  std::vector<std::byte> bytes;
  read_blocks(path, UINT64_MAX, [&](std::span<const std::byte> part) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  });
  return bytes;
}

// Rounds up, so a short last slice counts: 10 bytes in slices of 4 give (10 + 3) / 4 = 3, and an
// empty file gives 0. SLICE_SIZE must not be 0; check_recovery_set refuses that first.
std::uint64_t slices_of(std::uint64_t length, std::uint64_t slice_size) {
  return (length + slice_size - 1) / slice_size;
}

// Checks FILE's bytes at PATH slice by slice against what the recovery data
// says of it.
void check_file(const std::string& path, const par2::FileDescription& description,
                const par2::FileSliceChecksums& checksums, std::uint64_t slice_size,
                RecoveryFileCheck& file) {
  par2::FileChecksummer checksummer(slice_size);
  std::uint64_t actual = 0;
  {
    // The length needs its own look, since read_blocks stops at the described length and would not
    // show bytes added after it. The channel is closed again before read_blocks opens the same
    // one.
    StepChannels channels(platform::channels());
    channels.open(kRepairReadChannel, path, platform::Access::kReadBytes);
    actual = static_cast<std::uint64_t>(channels.length(kRepairReadChannel));
    channels.close(kRepairReadChannel);
  }
  read_blocks(path, description.length,
              [&](std::span<const std::byte> part) { checksummer.add(part); });
  const auto [found, found_slices] = checksummer.finish(description.name);
  // slice_ok starts out all false, so slices that the file found does not reach stay marked as
  // bad. It has as many entries as checksums.slices, which keeps both indexes in range.
  for (std::size_t i = 0; i < file.slice_ok.size() && i < found_slices.slices.size(); ++i) {
    file.slice_ok[i] = found_slices.slices[i].md5 == checksums.slices[i].md5 &&
                       found_slices.slices[i].crc32 == checksums.slices[i].crc32;
  }
  // A file can have only good slices and still be damaged, when bytes were added past its
  // described length. Rebuilding it then needs no recovery slice, just a copy of the good ones.
  file.state =
      actual == description.length && found.md5 == description.md5 &&
              std::all_of(file.slice_ok.begin(), file.slice_ok.end(), [](bool ok) { return ok; })
          ? RecoveryFileState::kIntact
          : RecoveryFileState::kDamaged;
}

// The recovery files of the set, the index first: their packets.
par2::Contents read_recovery_files(
    const std::string& folder, const std::vector<std::string>& names,
    const std::function<void(const std::string&, const std::vector<std::byte>&,
                             const par2::Contents&)>& each = {}) {
  // CONTENTS gathers packets across the files, so EACH sees what was found so far, but the BYTES
  // it gets are those of the current file alone.
  par2::Contents contents;
  for (const auto& name : names) {
    const auto bytes = whole_file(platform::join_dos(folder, name));
    par2::read_packets(bytes, contents);
    if (each) each(name, bytes, contents);
  }
  return contents;
}

}  // namespace

// The pointer leads into FILES and holds only as long as that vector is not changed.
const RecoveryFileCheck* RecoverySetCheck::file(const std::string& name) const {
  const auto it =
      std::find_if(files.begin(), files.end(), [&](const auto& each) { return each.name == name; });
  return it == files.end() ? nullptr : &*it;
}

bool RecoverySetCheck::complete() const {
  return unusable.empty() && std::all_of(files.begin(), files.end(), [](const auto& file) {
           return file.state == RecoveryFileState::kIntact;
         });
}

std::string recovery_index_name(const std::string& base) {
  return base + ".par2";
}

std::vector<std::string> recovery_file_names(const std::string& folder, const std::string& base) {
  const auto names = names_in(folder);
  const std::string index_name = recovery_index_name(base);
  // Without a regular index file the volumes are not looked at, and the empty result means that
  // there is no recovery data.
  if (!names.contains(index_name) || !is_regular_in(folder, index_name)) return {};
  std::vector<std::string> found{index_name};
  for (const auto& name : names)
    if (is_volume_name(name, base) && is_regular_in(folder, name)) found.push_back(name);
  return found;
}

std::vector<std::byte> read_whole_file(const std::string& path) {
  return whole_file(path);
}

// For 3 and 1 this gives "3 slices are missing and there is 1 recovery slice".
std::string slices_lost_text(std::size_t missing, std::size_t recovery) {
  return std::to_string(missing) + (missing == 1 ? " slice is" : " slices are") +
         " missing and there " + (recovery == 1 ? "is " : "are ") + std::to_string(recovery) +
         (recovery == 1 ? " recovery slice" : " recovery slices");
}

// nullopt means that the set has no recovery files. Recovery files that exist but cannot serve
// give a check whose UNUSABLE holds the reason, so callers must look at it before they rely on the
// rest.
std::optional<RecoverySetCheck> check_recovery_set(const std::string& folder,
                                                   const std::string& base) {
  const auto names = names_in(folder);
  RecoverySetCheck check;
  check.index_name = recovery_index_name(base);
  check.volumes = recovery_file_names(folder, base);
  if (check.volumes.empty()) return std::nullopt;

  // A set, because the same recovery slice may stand in more than one volume and is of use only
  // once.
  std::set<std::uint32_t> exponents;
  std::uint64_t slice_size = 0;
  const auto contents = read_recovery_files(
      folder, check.volumes,
      [&](const std::string&, const std::vector<std::byte>&, const par2::Contents& found) {
        // Without a main packet there is no slice size to compare a recovery slice with.
        if (!found.main) return;
        slice_size = found.main->slice_size;
        for (const auto& ref : found.recovery)
          if (ref.length == slice_size) exponents.insert(ref.exponent);
      });
  check.recovery_slices = exponents.size();
  if (!contents.main) {
    check.unusable = check.index_name + " holds no main packet";
    return check;
  }
  check.slice_size = contents.main->slice_size;
  // Must come before slices_of, which divides by the slice size.
  if (check.slice_size == 0 || check.slice_size % 4 != 0) {
    check.unusable = check.index_name + " gives a slice size that is not a multiple of 4";
    return check;
  }
  std::uint64_t total_slices = 0;
  for (const auto& id : contents.main->recoverable) {
    const auto* description = contents.file(id);
    const auto* checksums = contents.checksums_of(id);
    // The count has to match here because check_file and the rebuilding index slices by the
    // described length.
    if (!description || !checksums ||
        checksums->slices.size() != slices_of(description->length, check.slice_size)) {
      check.unusable = check.index_name + " does not describe every file it protects";
      return check;
    }
    RecoveryFileCheck file;
    file.name = description->name;
    file.length = description->length;
    file.md5 = description->md5;
    file.split_file = formats::split_file_number(file.name, base).has_value();
    // Bad until proved good, so a missing or irregular file counts with all its slices: 10 bytes
    // in slices of 4 add 3 to missing_slices.
    file.slice_ok.assign(checksums->slices.size(), false);
    total_slices += checksums->slices.size();
    // The name is looked up among the folder's names, never opened as a path.
    if (!names.contains(file.name)) {
      file.state = RecoveryFileState::kMissing;
    } else if (!is_regular_in(folder, file.name)) {
      file.regular = false;
      file.state = RecoveryFileState::kDamaged;
    } else {
      check_file(platform::join_dos(folder, file.name), *description, *checksums, check.slice_size,
                 file);
    }
    check.missing_slices +=
        static_cast<std::size_t>(std::count(file.slice_ok.begin(), file.slice_ok.end(), false));
    check.files.push_back(std::move(file));
  }
  // These last checks set a reason but do not return early; the states of the files are already
  // filled in and go to the caller with it.
  if (total_slices > par2::kMaxInputSlices)
    check.unusable = check.index_name + " numbers more slices than recovery data can have";
  // Another set's recovery data under this set's name rebuilds nothing of it.
  if (std::none_of(check.files.begin(), check.files.end(),
                   [](const auto& file) { return file.split_file; }))
    check.unusable = check.index_name + " protects no split file of this set";
  return check;
}

void rebuild_recovery_set(
    const std::string& folder, const RecoverySetCheck& check,
    const std::function<void(const RecoveryFileCheck&, std::vector<std::byte>)>& each) {
  // Refusals come before any recovery data is read again, and a complete set returns without
  // calling EACH.
  if (!check.unusable.empty()) throw RepairRefused(check.unusable);
  if (!check.repairable())
    throw RepairRefused(slices_lost_text(check.missing_slices, check.recovery_slices));
  if (check.complete()) return;

  // The recovery slices used: as many as there are missing slices.
  std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> recovery;
  std::set<std::uint32_t> taken;
  read_recovery_files(
      folder, check.volumes,
      [&](const std::string&, const std::vector<std::byte>& bytes, const par2::Contents& found) {
        for (const auto& ref : found.recovery) {
          // Leaves only this call. The remaining recovery files are still read, but nothing more
          // is taken from them.
          if (recovery.size() == check.missing_slices) return;
          // Should FOUND still list slices of an earlier file, their exponents are already taken,
          // so an offset is applied only to the bytes of its own file.
          if (ref.length != check.slice_size || taken.contains(ref.exponent)) continue;
          taken.insert(ref.exponent);
          recovery.emplace_back(
              ref.exponent,
              std::vector<std::byte>(
                  bytes.begin() + static_cast<std::ptrdiff_t>(ref.offset),
                  bytes.begin() + static_cast<std::ptrdiff_t>(ref.offset + ref.length)));
        }
      });
  // Good slices count too, since a constant belongs to a slice's position among all slices of the
  // set. With files of 3 and 2 slices, the last slice of the second file has constants[4].
  std::size_t total = 0;
  for (const auto& file : check.files) total += file.slice_ok.size();
  const auto constants = par2::input_slice_constants(total);
  std::vector<formats::gf16::Word> missing;
  {
    std::size_t k = 0;
    for (const auto& file : check.files)
      for (const bool ok : file.slice_ok) {
        if (!ok) missing.push_back(constants[k]);
        ++k;
      }
  }
  std::optional<par2::RecoverySolver> solver;
  try {
    // With no slice missing the solver stays empty and the files are put together from their good
    // slices alone. RECOVERY is moved from here and must not be used afterwards.
    if (!missing.empty()) solver.emplace(check.slice_size, std::move(recovery), missing);
  } catch (const std::invalid_argument&) {
    throw RepairRefused("the recovery slices found cannot rebuild the missing slices");
  }

  // Every slice that is there, in order; a file's last slice is short.
  const auto each_good_slice = [&](const RecoveryFileCheck& file, auto use) {
    // A file without a good slice is not opened, which also covers the missing and irregular
    // files, whose slices are all marked bad.
    if (std::none_of(file.slice_ok.begin(), file.slice_ok.end(), [](bool ok) { return ok; }))
      return;
    const std::string path = platform::join_dos(folder, file.name);
    // AT and SLICE live outside the block callback because a slice can go on in the next block.
    // With slices of 600,000 bytes, a first block of 1,048,576 is passed on as 600,000 and
    // 448,576; the next block starts with the remaining 151,424 of slice 1.
    std::uint64_t at = 0;
    std::size_t slice = 0;
    read_blocks(path, file.length, [&](std::span<const std::byte> part) {
      while (!part.empty()) {
        const auto in_slice = at % check.slice_size;
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(part.size(), check.slice_size - in_slice));
        // Bytes of bad slices are passed on as well; USE has to skip them by slice_ok.
        use(slice, in_slice, part.first(n));
        part = part.subspan(n);
        at += n;
        if (at % check.slice_size == 0) ++slice;
      }
    });
  };
  if (solver) {
    // Position of the current file's first slice among all slices. It moves on by the file's full
    // slice count, good or bad, to stay in step with CONSTANTS.
    std::size_t k_slice = 0;
    for (const auto& file : check.files) {
      std::size_t started = SIZE_MAX;
      each_good_slice(
          file, [&](std::size_t slice, std::uint64_t in_slice, std::span<const std::byte> bytes) {
            if (!file.slice_ok[slice]) return;
            // A good slice is ended when the next good one begins, or after the file for the last
            // one. For good, bad, good, slice 0 is ended as slice 2 begins, and slice 2 by the
            // call after the read.
            if (in_slice == 0) {
              if (started != SIZE_MAX) solver->end_slice();
              solver->begin_slice(constants[k_slice + slice]);
              started = slice;
            }
            solver->add(bytes);
          });
      if (started != SIZE_MAX) solver->end_slice();
      k_slice += file.slice_ok.size();
    }
  }
  const auto rebuilt = solver ? solver->solve() : std::vector<std::vector<std::byte>>{};

  // Each file not intact, slice by slice from what was there and what was
  // rebuilt.
  std::size_t next_rebuilt = 0;
  for (const auto& file : check.files) {
    // Skipping an intact file does not upset next_rebuilt, as it has no missing slice. The others
    // are walked in the same file and slice order that filled MISSING.
    if (file.state == RecoveryFileState::kIntact) continue;
    // Sized by the described length, so bytes added to a damaged file are dropped.
    std::vector<std::byte> content(static_cast<std::size_t>(file.length));
    each_good_slice(file, [&](std::size_t slice, std::uint64_t in_slice,
                              std::span<const std::byte> bytes) {
      if (!file.slice_ok[slice]) return;
      std::copy(bytes.begin(), bytes.end(),
                content.begin() + static_cast<std::ptrdiff_t>(slice * check.slice_size + in_slice));
    });
    for (std::size_t slice = 0; slice < file.slice_ok.size(); ++slice) {
      if (file.slice_ok[slice]) continue;
      const auto& data = rebuilt[next_rebuilt++];
      const auto at = slice * check.slice_size;
      // A rebuilt slice has the full size, but a file's last one may be shorter: for 10 bytes in
      // slices of 4, slice 2 starts at 8 and only 2 bytes are copied.
      const auto n =
          static_cast<std::size_t>(std::min<std::uint64_t>(check.slice_size, file.length - at));
      std::copy_n(data.begin(), n, content.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Checked over the whole file before it is handed on, so EACH never gets content that fails
    // the match. Files earlier in the list have been handed on by then.
    if (formats::md5_of(content) != file.md5)
      throw RepairRefused(file.name + " does not match the recovery data once rebuilt");
    each(file, std::move(content));
  }
}

std::vector<std::string> repair_recovery_set(const std::string& folder,
                                             const RecoverySetCheck& check) {
  // Looks at all files before the first is written, so a refusal here leaves the folder unchanged.
  // A check that is unusable or not repairable skips this, and rebuild_recovery_set throws the
  // reason.
  if (check.unusable.empty() && check.repairable()) {
    for (const auto& file : check.files) {
      if (file.state == RecoveryFileState::kIntact) continue;
      if (!file.split_file)
        throw RepairRefused(file.name + " is not a split file of the set; it is not rebuilt");
      if (!file.regular)
        throw RepairRefused(file.name + " is not a regular file; it is left as it is");
    }
  }
  // Each file rebuilt goes under a hidden name, then is renamed over its own.
  std::vector<std::string> repaired;
  auto& channels = platform::channels();
  rebuild_recovery_set(
      folder, check, [&](const RecoveryFileCheck& file, std::vector<std::byte> content) {
        const std::string final_path = platform::join_dos(folder, file.name);
        // A damaged file keeps its mode; a missing one gets a new file's.
        const platform::PathEntry existing = platform::path_entry(final_path);
        const platform::FileMode mode = existing.kind == platform::PathEntry::Kind::kRegular
                                            ? existing.mode
                                            : platform::new_file_mode();
        std::string temp;
        for (int tries = 1;; ++tries) {
          temp = hidden_path_beside(final_path);
          try {
            naming_step("Opening", temp, [&] {
              channels.open(kRepairWriteChannel, temp, platform::Access::kNewFile);
            });
            break;
          } catch (const platform::Error& error) {
            // Only a hidden name that is already in use is worth a new random one. Any other
            // error, or the tenth clash, goes to the caller.
            if (error.number() != platform::err::kFileAlreadyExists || tries == 10) throw;
          }
        }
        try {
          channels.set_final_mode(kRepairWriteChannel, mode);
          naming_step("Writing", temp, [&] { channels.write(kRepairWriteChannel, content); });
          // Closed before the rename, so the final name never stands for a file still being
          // written.
          naming_step("Closing", temp, [&] { channels.close(kRepairWriteChannel); });
          naming_step("Renaming", temp, [&] { platform::rename_file(temp, final_path); });
        } catch (...) {
          // The channel may be closed already, when it was the rename that failed.
          if (channels.is_open(kRepairWriteChannel)) channels.close(kRepairWriteChannel);
          std::error_code ec;
          // The error_code form does not throw for a file it cannot remove, so the rethrow below
          // still carries the first error.
          fs::remove(platform::host_path(temp), ec);
          throw;
        }
        // Reached only after the rename. If a later file fails, those renamed before it stay in
        // place.
        repaired.push_back(file.name);
      });
  return repaired;
}

}  // namespace engine
