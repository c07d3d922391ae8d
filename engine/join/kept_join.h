#pragma once
// A join that deletes its split files as it goes keeps, from the first
// deletion on, a record beside the rebuilt file: ".<base>.parvix-join",
// which says which hidden file holds the data of the split files deleted,
// how far it reaches and what the rest of the join needs (the rebuilt name,
// the stored size). It is on the disk before each deletion, so however the
// join ends (a stop, a signal, a kill, a power cut), running the same join
// again continues from that data; it goes once the rebuilt file has its name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct KeptJoin {
  std::string data_path;     // the hidden file with the data (DOS path)
  std::string split_folder;  // where the set's split files are
  std::string base;          // the set's stem
  int next_number = 1;       // the first split file whose data it does not hold
  std::int64_t data_bytes = 0;
  bool raw = false;
  std::int64_t stored_size = 0;  // of a header set
  std::string size_text;
  std::string rebuilt_name;
  // Which file the hidden file is: a join that continues reopens only that
  // one, never what another name or a link there leads to.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// ".<base>.parvix-join" in FOLDER.
std::string kept_record_path(const std::string& folder, const std::string& base);

// Writes the record for KEPT in FOLDER, durably. Throws platform::Error.
void write_kept_record(const std::string& folder, const KeptJoin& kept);

// The record for BASE in FOLDER; nullopt when there is none or it cannot be
// read as one.
std::optional<KeptJoin> read_kept_record(const std::string& folder, const std::string& base);

// Removes the record for BASE in FOLDER; a missing one is no error. Throws
// platform::Error.
void remove_kept_record(const std::string& folder, const std::string& base);

// The hidden files of Parvix in FOLDER (".<name>.parvix-<suffix>", a record
// included), as DOS paths in name order.
std::vector<std::string> hidden_files_of_parvix(const std::string& folder);

// True when A and B name the same folder, a trailing backslash aside.
bool same_dos_folder(std::string_view a, std::string_view b);

// What a kept record says: where its data is and how far it reaches.
std::string kept_join_text(const KeptJoin& kept);

}  // namespace engine
