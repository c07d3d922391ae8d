#pragma once
// What a complete split-file set is, in one place for the join and for
// `parvix-cli info`.
//
// A header set is complete when its split files, read in number order from
// 001, reach the size stored in the header record exactly at the end of one
// of them, with no number missing or empty before it; split files after that
// one are not part of the set. A raw set stores no size: a join takes its
// split files up to the first number that is missing or empty.

#include "engine/run/refusal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Split file NUMBER as it stands on the disk.
struct SplitFileState {
  enum class Kind { kMissing, kRegular, kNotRegular };
  Kind kind = Kind::kMissing;
  // Data bytes: the file's length, less the header record in the first one.
  std::int64_t data_bytes = 0;
};

// The state of split file NUMBER (1 and up); called in number order.
using SplitFileLookup = std::function<SplitFileState(int number)>;

enum class SetFault {
  kNone,
  kMissing,         // the split file is not there
  kEmpty,           // it holds no data
  kNotRegular,      // a fifo, a device, a folder: nothing to read data from
  kPastStoredSize,  // with it the data goes past the stored size
};

struct SetCheck {
  SetFault fault = SetFault::kNone;
  // The first split file at fault; without a fault, the last split file of
  // the set (a raw set: the last one before the first missing or empty number).
  int number = 0;
  // Data bytes of the split files before NUMBER (of all of them, for a raw
  // set without a fault).
  std::int64_t bytes_before = 0;
};

// The box a join refuses a set with when CHECK found a fault, naming the
// split file at fault in FOLDER for stem BASE; nothing when CHECK found none.
std::optional<Refusal> refusal_of(const SetCheck& check, const std::string& folder,
                                  const std::string& base);

// The box for the split file at PATH whose data goes past the stored size.
std::string past_stored_size_text(const std::string& path);

// A header set with STORED_SIZE: walks 001, 002, ... until the stored size
// is reached or a split file is at fault. The first split file may hold no
// data beyond its header record; every later one must hold some.
SetCheck check_header_set(std::int64_t stored_size, const SplitFileLookup& look);

// A raw set: walks 001, 002, ... up to the first missing or empty number
// (reported as kMissing or kEmpty with its number) or the first split file
// that is not a regular file (kNotRegular). A missing or empty 001 is a fault;
// a later one is where the set ends, so the result is kNone and NUMBER the
// last split file with data.
SetCheck check_raw_set(const SplitFileLookup& look);

// The split files as they stand in FOLDER, for the set with stem BASE (as a
// join takes it); FIRST_DATA_BYTES, when given, is the data of 001 after its
// header record (the caller has read it). Throws platform::Error when a drive
// cannot be reached.
SplitFileLookup split_files_on_disk(std::string folder, std::string base,
                                    std::optional<std::int64_t> first_data_bytes);

// True when a split file numbered above NUMBER exists in FOLDER for stem BASE.
bool later_split_file_exists(const std::string& folder, const std::string& base, int number);

}  // namespace engine
