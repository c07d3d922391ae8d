#pragma once
// The set the tests that stop parvix-cli in its tracks (a kill, a signal)
// work on: c:\src\big.bin, 16,000,000 bytes, split at "360K" into c:\out as
// 45 split files (44 of 362,406 data bytes, then the rest), far more than
// the tool can write in the one system call it is let make between two
// looks; a join writes into c:\joined. What the tool says goes to a file.

#include "tests/support/cli_process.h"
#include "tests/support/temp_home.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TracedCliTest : public TempHome {
 protected:
  static constexpr std::size_t kSourceSize = 16'000'000;
  static constexpr std::size_t kPieceData = 362406;
  static constexpr int kSplitFiles = 45;

  // SEED makes the source's bytes.
  void set_up_source(unsigned seed) {
    if (cli_binary().empty()) GTEST_SKIP() << "parvix-cli is not built (target parvix-cli)";
    original = random_bytes(kSourceSize, seed);
    write_file("c:\\src\\big.bin", original);
    make_dir("c:\\out");
    make_dir("c:\\joined");
    output = root_ / "cli-output.txt";
  }

  std::string arg(std::string_view dos_path) const { return host(dos_path).string(); }
  // c:\out\big.NNN
  std::string piece(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "c:\\out\\big.%03d", number);
    return name;
  }
  std::vector<std::string> split_args() const {
    return {"split", arg("c:\\src\\big.bin"), "--to", arg("c:\\out"), "--size", "360K", "--yes"};
  }
  std::vector<std::string> join_args(bool delete_pieces = false) const {
    std::vector<std::string> args{"join", arg("c:\\out\\big.001"), "--to", arg("c:\\joined"),
                                  "--yes"};
    if (delete_pieces) args.push_back("--delete-pieces");
    return args;
  }
  // All the tool said so far, standard output and error.
  std::string cli_output() const {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string original;
  std::filesystem::path output;
};

}  // namespace testing_support
