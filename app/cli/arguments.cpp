#include "app/cli/arguments.h"

#include "app/cli/exit_status.h"
#include "app/cli/first_split_file.h"
#include "app/cli/size_argument.h"
#include "app/cli/tool_messages.h"
#include "parvix_version.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>

namespace cli {
namespace {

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

}  // namespace

ParsedArguments parse_arguments(int argc, const char* const* argv) {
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
  split->add_option("FILE", request.file, "the file to split")
      ->required()
      ->check(CLI::ExistingFile);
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
  add_answer_flags(*split, request);
  split->add_flag("--erase-floppy", request.erase_floppy,
                  "answer Yes to \"Erase ALL data on floppy disk?\"");
  add_log_flag(*split, request);

  auto* join = app.add_subcommand(
      "join", "rebuild the file of the set SPLIT_FILE belongs to, starting from its .001");
  join->add_option("SPLIT_FILE", request.file,
                   "any split file of the set (data.001, data.003, ...)")
      ->required()
      ->check(CLI::ExistingFile & kSplitFile);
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
  info->add_option("SPLIT_FILE", request.file,
                   "any split file of the set (data.001, data.003, ...)")
      ->required()
      ->check(CLI::ExistingFile & kSplitFile);
  info->add_flag("--json", request.json, "print the report as one JSON object");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, std::cout, std::cerr);
    return ParsedArguments{std::nullopt, status == 0 ? kExitDone : kExitUsage};
  }

  if (split->parsed()) request.command = Command::kSplit;
  if (join->parsed()) request.command = Command::kJoin;
  if (info->parsed()) request.command = Command::kInfo;
  if (request.command != Command::kSplit) request.file = *first_split_file_of(request.file);
  if (!to.empty()) request.to = to;
  return ParsedArguments{request, kExitDone};
}

}  // namespace cli
