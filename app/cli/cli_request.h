#pragma once
// What the command line asks for, after parsing and before any path is mapped.

#include <optional>
#include <string>

namespace cli {

enum class Command { kSplit, kJoin, kInfo };

// How the confirmations ("Split files?", "Overwrite file") are answered.
enum class Confirmations { kAsk, kYes, kNo };

inline constexpr const char* kDefaultSize = "1.44M";

struct CliRequest {
  Command command = Command::kSplit;
  std::string file;               // host path as typed
  std::optional<std::string> to;  // host folder; none: the working folder
  std::string size = kDefaultSize;
  bool raw = false;
  bool delete_source = false;
  // --checksum / --no-checksum; none: the window's saved "Checksum File".
  std::optional<bool> checksum;
  bool delete_pieces = false;
  Confirmations confirmations = Confirmations::kAsk;
  bool erase_floppy = false;
  std::optional<std::string> name;  // the raw join's file name
  bool log = false;
  bool json = false;  // info: one JSON object instead of the text report
};

}  // namespace cli
