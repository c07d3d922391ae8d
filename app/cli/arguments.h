#pragma once
// The command line of parvix-cli, parsed with CLI11:
//   split FILE [--to DIR] [--size S] [--raw] [--delete-source]
//              [--checksum|--no-checksum] [--recovery N%|N|--no-recovery]
//              [--yes|--no] [--erase-floppy] [--log]
//   join SPLIT_FILE [--to DIR] [--name NAME] [--delete-pieces] [--yes|--no] [--log]
//   info SPLIT_FILE [--json]
//   repair SPLIT_FILE
//   --version
// and what its arguments mean to the program: the size as the window's size
// option, the host paths typed as DOS paths in the drive namespace.

#include "ports/window_port.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

enum class Command { kSplit, kJoin, kInfo, kRepair };

// How the confirmations ("Split files?", "Overwrite file") are answered.
enum class Confirmations { kAsk, kYes, kNo };

inline constexpr const char* kDefaultSize = "1.44M";

// What the command line asks for, after parsing and before any path is
// mapped. For join, info and repair the file is the set's first split file (.001),
// whichever split file was typed.
struct CliRequest {
  Command command = Command::kSplit;
  std::string file;  // host path as typed
  // join and info: FILE as typed, before the set's first split file took its place.
  std::string typed_file;
  std::optional<std::string> to;  // host folder; none: the working folder
  std::string size = kDefaultSize;
  bool raw = false;
  bool delete_source = false;
  // --checksum / --no-checksum; none: the window's saved "Checksum File".
  std::optional<bool> checksum;
  // --recovery / --no-recovery; none: the window's saved "Recovery Data...".
  std::optional<ui::RecoveryAmount> recovery;
  bool delete_pieces = false;
  Confirmations confirmations = Confirmations::kAsk;
  bool erase_floppy = false;
  std::optional<std::string> name;  // the raw join's file name
  bool log = false;
  bool json = false;  // info: one JSON object instead of the text report
};

struct ParsedArguments {
  std::optional<CliRequest> request;  // nullopt: nothing to run
  int exit_status = 0;                // when there is nothing to run
};

class Terminal;

// Parses ARGV. Help and the version are printed to standard output (status
// 0), a usage error to TERMINAL (status 2); an input file that cannot be
// opened is "cannot open 'FILE': <reason>" (status 1).
ParsedArguments parse_arguments(int argc, const char* const* argv, Terminal& terminal);

// The --size argument as the size option to select and the text for the
// `size` box: a floppy preset (2.88M, 1.7M, 1.44M, 1.2M, 720K, 360K) or a
// number of Meg or KB (<n>MEG, <n>KB), letter case ignored. The number of
// <n>MEG and <n>KB is passed on as typed: the split checks it with the same
// rules and messages as the window's box.
// The --recovery argument: "N%" (a percentage of the set's size, 0 to 100)
// or "N" (split files' worth, 0 to 999); nullopt for anything else.
std::optional<ui::RecoveryAmount> parse_recovery_argument(std::string_view text);

struct SizeChoice {
  ui::SizeOption option = ui::SizeOption::k144M;
  std::string box_text;
};

// nullopt when TEXT is none of the forms above.
std::optional<SizeChoice> parse_size_argument(std::string_view text);

// The accepted forms, for help and error texts.
inline constexpr const char* kSizeForms = "2.88M|1.7M|1.44M|1.2M|720K|360K|<n>MEG|<n>KB";

// The DOS path of HOST_PATH (relative to the working folder, or absolute),
// through the mapped drive whose target is the longest match. Throws
// UsageError when no mapped drive holds it, or when a name along it holds a
// "\" or ":" that the DOS path would read as a separator or a drive: the
// tool never guesses, and never reaches another file than the one named.
std::string dos_path_for(std::string_view host_path);

// The DOS path of the working folder. Throws UsageError as above.
std::string dos_working_folder();

}  // namespace cli
