/*
 * Stores the state of an unfinished deleting join as a small text file of key=value lines and
 * reads it back. The writer and the reader share the first line, the eleven keys and the record
 * path, so a change to one must be made in the other. Reading is strict: a record that is
 * unreadable, cut off, malformed or made for another base counts as no record at all, while
 * failures to write or remove one are thrown. The remaining functions find hidden files, compare
 * folders and word the message about kept data.
 */
#include "engine/join/kept_join.h"

#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/durable.h"
#include "platform/errors.h"
#include "platform/file_peek.h"
#include "platform/folder_names.h"
#include "platform/new_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <span>
#include <sstream>

namespace engine {

namespace {

// Compared whole when a record is read, so changing this text makes records already on a disk
// unreadable.
constexpr const char* kFirstLine = "Parvix kept join 1";

// The whole text must be one number from 0 up: an empty value, "12x", "-1" and a number too large
// for 64 bits all give nullopt.
std::optional<std::int64_t> number_of(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string kept_record_path(const std::string& folder, const std::string& base) {
  return platform::join_dos(folder, "." + base + ".parvix-join");
}

void write_kept_record(const std::string& folder, const KeptJoin& kept) {
  // These are the free-text values; they are checked before the record is touched, so a refused
  // value leaves an earlier record as it was.
  const std::string fields[] = {kept.data_path, kept.split_folder, kept.base, kept.size_text,
                                kept.rebuilt_name};
  // One value a line: a value that holds a line break cannot be recorded.
  for (const auto& field : fields)
    if (field.find_first_of("\r\n") != std::string::npos)
      throw platform::Error(platform::err::kBadFileNameOrNumber);
  // Eleven lines follow the first one, and the reader insists on that count; a new field needs a
  // new key there and a higher count.
  std::ostringstream text;
  text << kFirstLine << "\n"
       << "data=" << kept.data_path << "\n"
       << "folder=" << kept.split_folder << "\n"
       << "base=" << kept.base << "\n"
       << "next=" << kept.next_number << "\n"
       << "bytes=" << kept.data_bytes << "\n"
       << "raw=" << (kept.raw ? 1 : 0) << "\n"
       << "size=" << kept.stored_size << "\n"
       << "size_text=" << kept.size_text << "\n"
       << "name=" << kept.rebuilt_name << "\n"
       << "device=" << kept.device << "\n"
       << "inode=" << kept.inode << "\n";
  platform::replace_file_durably(kept_record_path(folder, kept.base), text.str());
}

std::optional<KeptJoin> read_kept_record(const std::string& folder, const std::string& base) {
  // A record is a few hundred bytes; anything as long as the buffer is not one.
  std::string bytes(16384, '\0');
  try {
    // Most joins find none: only a record that is there is read.
    const std::string path = kept_record_path(folder, base);
    if (platform::path_entry(path).kind != platform::PathEntry::Kind::kRegular) return std::nullopt;
    bytes.resize(platform::read_file_part(path, 0, std::as_writable_bytes(std::span(bytes))));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  // A full buffer may hold only the beginning of a longer file, so it is rejected before parsing.
  if (bytes.size() == 16384) return std::nullopt;
  std::istringstream in(bytes);
  std::string line;
  if (!in || !std::getline(in, line) || line != kFirstLine) return std::nullopt;
  KeptJoin kept;
  int seen = 0;
  while (std::getline(in, line)) {
    // Only the first "=" separates, so a path or name may itself contain one: "name=a=b.txt" gives
    // the value "a=b.txt".
    const auto equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    ++seen;
    if (key == "data") {
      kept.data_path = value;
    } else if (key == "folder") {
      kept.split_folder = value;
    } else if (key == "base") {
      kept.base = value;
    } else if (key == "size_text") {
      kept.size_text = value;
    } else if (key == "name") {
      kept.rebuilt_name = value;
    } else if (key == "device" || key == "inode") {
      // Read as unsigned, unlike the other numbers: a device or inode above the signed 64-bit
      // range would be turned down by number_of.
      std::uint64_t number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
      (key == "device" ? kept.device : kept.inode) = number;
    } else {
      const auto number = number_of(value);
      if (!number) return std::nullopt;
      // After one deletion the next file is at least 2, and after file 999 it is 1000. A value
      // outside that range matches none of the branches and reaches the final else, which rejects
      // the record.
      if (key == "next" && *number >= 2 && *number <= 1000)
        kept.next_number = static_cast<int>(*number);
      else if (key == "bytes")
        kept.data_bytes = *number;
      else if (key == "raw")
        kept.raw = *number != 0;
      else if (key == "size")
        kept.stored_size = *number;
      else
        return std::nullopt;
    }
  }
  // Every field, for this set, and its data beside the record.
  if (seen != 11 || kept.base != base || kept.rebuilt_name.empty() ||
      platform::dos_directory(kept.data_path) !=
          platform::dos_directory(kept_record_path(folder, base)))
    return std::nullopt;
  return kept;
}

void remove_kept_record(const std::string& folder, const std::string& base) {
  // Not through the platform's delete: the record goes with the data it
  // describes, and counting it as one more delete would make a failing disk
  // leave it behind beside kept data that is already whole.
  std::error_code error;
  // Removing a file that is not there sets no error, so a missing record passes quietly; a real
  // failure is thrown below.
  std::filesystem::remove(platform::host_path(kept_record_path(folder, base)), error);
  if (error) throw platform::Error::from_errno(error.value());
}

std::vector<std::string> hidden_files_of_parvix(const std::string& folder) {
  std::vector<std::string> found;
  // A folder whose names cannot be listed gives an empty result here, not an error.
  for (const std::string& name :
       platform::folder_names(folder).value_or(std::vector<std::string>{})) {
    if (name.starts_with(".") && name.find(".parvix-") != std::string::npos)
      found.push_back(platform::join_dos(folder, name));
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool same_dos_folder(std::string_view a, std::string_view b) {
  const auto trimmed = [](std::string_view folder) {
    // Three characters or fewer are left alone, so the root "c:\" keeps its backslash, while
    // "c:\x\" becomes "c:\x". The comparison after it is by exact characters, case included.
    if (folder.size() > 3 && folder.back() == '\\') folder.remove_suffix(1);
    return folder;
  };
  return trimmed(a) == trimmed(b);
}

std::string kept_join_text(const KeptJoin& kept) {
  // The last file held is the one before next_number: with 5 the text names split file 4. A record
  // read back has at least 2 here, so the number is never below 1.
  const std::string last = formats::split_file_name(kept.base, kept.next_number - 1);
  return "'" + kept.data_path + "' holds the data of the split files up to '" +
         platform::join_dos(kept.split_folder, last) + "' (" + std::to_string(kept.data_bytes) +
         " bytes), which a join of '" + kept.rebuilt_name + "' deleted before it finished.";
}

}  // namespace engine
