#pragma once
// A split-file set checked and repaired with its recovery data (PAR 2.0):
// <base>.par2 and the volumes <base>.vol*.par2 beside the split files.
//
// Names in the recovery files are matched against the names in the set's
// folder and never used as paths: only a name that is a split file of the
// set is read, and only such a name is written. Each file is checked slice
// by slice (MD5 and CRC-32 of each slice, MD5 of the whole file); a slice
// that does not match, or lies beyond a short file's end, is missing. A
// repair rebuilds the missing slices in memory (as many recovery slices as
// missing slices, each of the slice size) and writes each split file that
// is not intact under a hidden name beside it, renamed over its name when
// whole; a link there is replaced, never written through. A join rebuilds
// them the same way but keeps them in memory (rebuild_recovery_set).
//
// Memory: the check reads in 1 MiB blocks, but each recovery file is read
// whole while its packets are found; the repair also holds the recovery
// slices it uses, the slices it rebuilds and one rebuilt file whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class RecoveryFileState { kIntact, kDamaged, kMissing };

struct RecoveryFileCheck {
  std::string name;         // as the recovery data names it
  bool split_file = false;  // a split file of the set (the only kind written)
  bool regular = true;      // false: something else stands at its name
  RecoveryFileState state = RecoveryFileState::kMissing;
  std::uint64_t length = 0;            // as the recovery data gives it
  std::array<std::uint8_t, 16> md5{};  // of the whole file, as the recovery data gives it
  std::vector<bool> slice_ok;          // of each of its slices
};

struct RecoverySetCheck {
  std::string index_name;  // "<base>.par2"
  // Why the recovery data cannot be used; empty when it can.
  std::string unusable;
  std::uint64_t slice_size = 0;
  std::vector<RecoveryFileCheck> files;  // in the order the recovery data numbers them
  std::vector<std::string> volumes;      // the recovery files read, the index first
  std::size_t missing_slices = 0;
  std::size_t recovery_slices = 0;  // whole ones, each with an exponent of its own

  // Every file intact (a file longer than it should be has all its slices
  // and is still damaged).
  bool complete() const;
  bool repairable() const { return unusable.empty() && missing_slices <= recovery_slices; }
  const RecoveryFileCheck* file(const std::string& name) const;
};

// "<base>.par2".
std::string recovery_index_name(const std::string& base);

// The most memory a join's repair may hold: the recovery slices it uses,
// the slices it rebuilds and the split files it keeps in memory.
inline constexpr std::int64_t kRepairMemoryLimit = std::int64_t{1} << 30;

// The regular recovery files of BASE in FOLDER, <base>.par2 first; empty
// when <base>.par2 is not among them.
std::vector<std::string> recovery_file_names(const std::string& folder, const std::string& base);

// The bytes of the file at the DOS path PATH, read whole on channel 2.
std::vector<std::byte> read_whole_file(const std::string& path);

// Checks the set with stem BASE in the DOS folder FOLDER against its
// recovery data, reading only; nullopt when no regular <base>.par2 lies
// there. Throws platform::Error when a file cannot be read.
std::optional<RecoverySetCheck> check_recovery_set(const std::string& folder,
                                                   const std::string& base);

// What a repair could not do: too much lost, or a file it may not replace.
class RepairRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "3 slices are missing and there are 2 recovery slices".
std::string slices_lost_text(std::size_t missing, std::size_t recovery);

// Rebuilds each file CHECK (of FOLDER) found missing or damaged, split file
// or not, and hands EACH its check and its whole content, in the order of
// CHECK.files, once that content has the MD5 the recovery data gives.
// Throws RepairRefused when the set cannot be repaired (before EACH is
// called) or a rebuilt file does not match (before it is handed on), and
// platform::Error when a file cannot be read.
void rebuild_recovery_set(
    const std::string& folder, const RecoverySetCheck& check,
    const std::function<void(const RecoveryFileCheck&, std::vector<std::byte>)>& each);

// Rebuilds every split file CHECK (of FOLDER) found missing or damaged and
// writes it back; returns their names. Throws RepairRefused before writing
// anything when the set cannot be repaired, platform::Error when a file
// cannot be read or written.
std::vector<std::string> repair_recovery_set(const std::string& folder,
                                             const RecoverySetCheck& check);

}  // namespace engine
