#include "app/cli/arguments.h"

#include "app/cli/exit_status.h"
#include "app/cli/terminal.h"
#include "formats/number_text.h"
#include "parvix_version.h"
#include "platform/drive_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace cli {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

struct Preset {
  const char* text;
  ui::SizeOption option;
};

constexpr std::array kPresets{
    Preset{"2.88M", ui::SizeOption::k288M}, Preset{"1.7M", ui::SizeOption::k17M},
    Preset{"1.44M", ui::SizeOption::k144M}, Preset{"1.2M", ui::SizeOption::k12M},
    Preset{"720K", ui::SizeOption::k720K},  Preset{"360K", ui::SizeOption::k360K},
};

// The first split file of the set SPLIT_FILE belongs to: the same path with
// the number after its last "." made 001 ("pieces/data.003" gives
// "pieces/data.001"). nullopt when the name does not end in a split file's
// number (a "." and three to nine digits, 001 and up, no leading zero past
// three digits). Users pick the file they see (data.003); a join or an
// inspection starts from the set's first split file.
std::optional<std::string> first_split_file_of(const std::string& split_file) {
  const std::string name = fs::path(split_file).filename().string();
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string digits = name.substr(dot + 1);
  // Nine digits are far beyond any set; the limit keeps the number in an int.
  if (digits.size() < 3 || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int number = std::stoi(digits);
  if (number < 1 || formats::three_digits(number) != digits) return std::nullopt;
  return split_file.substr(0, split_file.size() - digits.size()) + "001";
}

// The first name along ABSOLUTE that a DOS path cannot carry; empty when
// there is none.
std::string name_a_dos_path_cannot_carry(const fs::path& absolute) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(absolute, ec);
  if (ec) real = absolute.lexically_normal();
  for (const auto& part : real.relative_path()) {
    const std::string name = part.string();
    if (!platform::dos_can_carry(name)) return name;
  }
  return {};
}

const char* const kRecoveryForms = "N% (0 to 100) or N split files (0 to 999)";

const CLI::Validator kRecoveryValidator(
    [](std::string& text) {
      return parse_recovery_argument(text) ? std::string()
                                           : "--recovery takes " + std::string(kRecoveryForms);
    },
    "N%|N");

const CLI::Validator kSizeValidator(
    [](std::string& text) {
      return parse_size_argument(text) ? std::string() : "--size takes " + std::string(kSizeForms);
    },
    "SIZE");

// Any split file of a set: the one a user sees (data.003) names the set that
// begins with data.001 (".001" itself is the first split file of a name that
// begins with ".").
const CLI::Validator kSplitFile(
    [](std::string& text) {
      return first_split_file_of(text)
                 ? std::string()
                 : "'" + text + "' is not a split file (a name ending in .001, .002, ...)";
    },
    "SPLIT_FILE");

// The SPLIT_FILE of join and info.
void add_split_file_argument(CLI::App& command, std::string& file) {
  command.add_option("SPLIT_FILE", file, "any split file of the set (data.001, data.003, ...)")
      ->required()
      ->check(kSplitFile);
}

void add_answer_flags(CLI::App& command, CliRequest& request) {
  auto* yes = command.add_flag_callback(
      "--yes", [&request] { request.confirmations = Confirmations::kYes; },
      "answer Yes to the confirmations (\"Split files?\", \"Overwrite file\")");
  auto* no = command.add_flag_callback(
      "--no", [&request] { request.confirmations = Confirmations::kNo; },
      "answer No to the confirmations");
  yes->excludes(no);
}

void add_log_flag(CLI::App& command, CliRequest& request) {
  command.add_flag("--log", request.log,
                   "write the diagnostic log wparvix95.log in the working folder");
}

void add_to_option(CLI::App& command, std::string& to) {
  command.add_option("--to", to, "destination folder (default: the working folder)")
      ->check(CLI::ExistingDirectory);
}

// What is wrong with ARGV before CLI11 reads it: the first option no command
// has, or a command that is none of split, join, info and repair, or no command at
// all; empty when nothing is. CLI11 alone would report a missing command or
// file first, without naming what it did not know.
std::string unknown_argument(CLI::App& app, int argc, const char* const* argv) {
  CLI::App* command = nullptr;
  bool options_ended = false;
  bool help_or_version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      const auto equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      const CLI::Option* option = (command ? command : &app)->get_option_no_throw(name);
      if (option == nullptr) return "unrecognized option '" + name + "'";
      if (name == "--help" || name == "-h" || name == "--version") help_or_version = true;
      // An option's value is the next argument, whatever it looks like.
      if (option->get_expected_min() > 0 && equals == std::string::npos) ++i;
    } else if (command == nullptr) {
      for (CLI::App* known : app.get_subcommands({})) {
        if (known->check_name(argument)) command = known;
      }
      if (command == nullptr) return "unknown command '" + argument + "'";
    }
  }
  if (command == nullptr && !help_or_version)
    return "a command is required: split, join, info or repair";
  return {};
}

// Ends a usage error the way Linux tools do: what is wrong, and where help is.
ParsedArguments usage_error(Terminal& terminal, const std::string& what, const std::string& help) {
  terminal.write_line(what + "\nTry '" + help + " --help' for more information.");
  return ParsedArguments{std::nullopt, kExitUsage};
}

// Opens the input file FILE for reading, as the run will, and closes it
// again: a message when it cannot be read. Non-blocking, so a FIFO does not
// stall the check.
std::optional<std::string> cannot_open(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
    ::close(fd);
  }
  if (error == 0) return std::nullopt;
  return "cannot open '" + file + "': " + std::strerror(error);
}

}  // namespace

std::optional<ui::RecoveryAmount> parse_recovery_argument(std::string_view text) {
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (percent && value > 100) return std::nullopt;
  return ui::RecoveryAmount{value, percent};
}

ParsedArguments parse_arguments(int argc, const char* const* argv, Terminal& terminal) {
  CliRequest request;
  std::string to;

  CLI::App app("Cuts a file into numbered split files and joins such a set back.", "parvix-cli");
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(kToolName) + " " + parvix::kVersion,
                       "print the version and exit");
  app.footer(
      "Exit status: 0 done; 1 refused, declined or failed; 2 usage, or a question nobody "
      "could answer.");

  auto* split = app.add_subcommand("split", "cut FILE into the split files <base>.001, .002, ...");
  split->add_option("FILE", request.file, "the file to split")->required();
  add_to_option(*split, to);
  split
      ->add_option("--size", request.size,
                   std::string("split size: ") + kSizeForms + " (default 1.44M)")
      ->check(kSizeValidator);
  split->add_flag("--raw", request.raw, "no header record; write the rejoin batch file <base>.bat");
  split->add_flag("--delete-source", request.delete_source, "delete FILE after the split");
  auto* checksum = split->add_flag_callback(
      "--checksum", [&request] { request.checksum = true; },
      "write the checksum file <base>.sha256 (default: the window's saved \"Checksum File\")");
  auto* no_checksum = split->add_flag_callback(
      "--no-checksum", [&request] { request.checksum = false; },
      "write no checksum file, whatever the window's setting");
  checksum->excludes(no_checksum);
  auto* recovery =
      split
          ->add_option_function<std::string>(
              "--recovery",
              [&request](const std::string& text) {
                request.recovery = parse_recovery_argument(text);
              },
              "write PAR 2.0 recovery data <base>.par2 and <base>.volNN+MM.par2: N% of the "
              "set's size or N split files' worth (default: the window's saved \"Recovery "
              "Data...\")")
          ->check(kRecoveryValidator);
  auto* no_recovery = split->add_flag_callback(
      "--no-recovery", [&request] { request.recovery = ui::RecoveryAmount{}; },
      "write no recovery data, whatever the window's setting");
  recovery->excludes(no_recovery);
  add_answer_flags(*split, request);
  split->add_flag("--erase-floppy", request.erase_floppy,
                  "answer Yes to \"Erase ALL data on floppy disk?\"");
  add_log_flag(*split, request);

  auto* join = app.add_subcommand(
      "join", "rebuild the file of the set SPLIT_FILE belongs to, starting from its .001");
  add_split_file_argument(*join, request.file);
  add_to_option(*join, to);
  join->add_option_function<std::string>(
      "--name", [&request](const std::string& name) { request.name = name; },
      "name of the rebuilt file when the set has no header record");
  join->add_flag("--delete-pieces", request.delete_pieces,
                 "delete each split file once its data is joined");
  add_answer_flags(*join, request);
  add_log_flag(*join, request);

  auto* info = app.add_subcommand(
      "info", "describe the set SPLIT_FILE belongs to; writes nothing (exit 0 when complete)");
  add_split_file_argument(*info, request.file);
  info->add_flag("--json", request.json, "print the report as one JSON object");

  auto* repair = app.add_subcommand(
      "repair",
      "rebuild the missing or damaged split files of the set SPLIT_FILE belongs to from its "
      "recovery data <base>.par2 (exit 0 when the set is whole)");
  add_split_file_argument(*repair, request.file);

  const std::string tool(kToolName);
  if (const std::string unknown = unknown_argument(app, argc, argv); !unknown.empty())
    return usage_error(terminal, unknown, tool);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    // --help and --version: printed on standard output.
    app.exit(success, std::cout, std::cerr);
    return ParsedArguments{std::nullopt, kExitDone};
  } catch (const CLI::ParseError& error) {
    std::string help = tool;
    for (const CLI::App* command : {split, join, info, repair}) {
      if (command->parsed()) help += " " + command->get_name();
    }
    return usage_error(terminal, error.what(), help);
  }

  if (split->parsed()) request.command = Command::kSplit;
  if (join->parsed()) request.command = Command::kJoin;
  if (info->parsed()) request.command = Command::kInfo;
  if (repair->parsed()) request.command = Command::kRepair;
  // A join may name a split file that an earlier join deleted: whether it
  // goes on from the data that join kept is known once the set is.
  std::error_code missing;
  const bool join_of_missing_file =
      request.command == Command::kJoin &&
      !std::filesystem::exists(std::filesystem::symlink_status(request.file, missing));
  if (auto message = cannot_open(request.file); message && !join_of_missing_file) {
    terminal.write_line(*message);
    return ParsedArguments{std::nullopt, kExitRefused};
  }
  request.typed_file = request.file;
  if (request.command != Command::kSplit) request.file = *first_split_file_of(request.file);
  if (!to.empty()) request.to = to;
  return ParsedArguments{request, kExitDone};
}

std::optional<SizeChoice> parse_size_argument(std::string_view text) {
  const std::string key = upper(text);
  for (const auto& preset : kPresets) {
    if (key == preset.text) return SizeChoice{preset.option, ""};
  }
  // The number itself is left to the split's own check ("abcMEG" is refused
  // there with the Meg message); only a missing number is a usage error here.
  if (key.size() > 3 && key.ends_with("MEG"))
    return SizeChoice{ui::SizeOption::kMeg, std::string(text.substr(0, text.size() - 3))};
  if (key.size() > 2 && key.ends_with("KB"))
    return SizeChoice{ui::SizeOption::kKb, std::string(text.substr(0, text.size() - 2))};
  return std::nullopt;
}

std::string dos_path_for(std::string_view host_path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(host_path), ec);
  if (!ec) {
    // A link keeps the name the user gave it: its folder is mapped, not its target.
    if (fs::is_symlink(absolute, ec) && absolute.has_filename() && absolute.has_parent_path())
      if (auto folder = platform::dos_path_of(absolute.parent_path()))
        return platform::join_dos(*folder, absolute.filename().string());
    ec.clear();
    if (auto dos = platform::dos_path_of(absolute)) return *dos;
    if (const std::string name = name_a_dos_path_cannot_carry(absolute); !name.empty()) {
      if (name.find_first_of("\\:") == std::string::npos)
        throw UsageError("'" + std::string(host_path) +
                         "' cannot be used: a name on its path holds a control character");
      throw UsageError("'" + std::string(host_path) + "' cannot be used: the name '" + name +
                       "' holds a '\\' or ':', which Parvix would read as part of a path");
    }
  }
  throw UsageError("'" + std::string(host_path) +
                   "' is on no mapped drive; the drives are the links in " +
                   (platform::parvix_home() / "drives").string());
}

std::string dos_working_folder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) throw UsageError("the working folder cannot be read: " + ec.message());
  return dos_path_for(here.string());
}

}  // namespace cli
