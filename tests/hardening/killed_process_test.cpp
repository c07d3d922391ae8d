// parvix-cli killed with SIGKILL in the middle of a split and of a join
// (split files kept): what it read is untouched, and running the same
// command again gives the right result over the partial files.

#include "tests/support/traced_cli_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::kill_cli_when;
using testing_support::run_cli_to_file;

constexpr const char* kHeader = "big.bin   16000000/";

class KilledProcess : public testing_support::TracedCliTest {
 protected:
  void SetUp() override {
    TracedCliTest::SetUp();
    set_up_source(5);
  }

  // The data of the set in c:\out, header record removed; checks that no
  // split file lies beyond the set.
  std::string data_of_set() const {
    std::string data;
    for (int number = 1; exists(piece(number)); ++number) data += read_file(piece(number));
    EXPECT_EQ(list_dir("c:\\out").size(), static_cast<std::size_t>(kSplitFiles));
    if (!data.starts_with(kHeader)) return {};
    return data.substr(std::string(kHeader).size());
  }
};

TEST_F(KilledProcess, SplitKeepsTheSourceAndARerunReplacesThePartialSet) {
  // Killed once the first split file is whole and the second begun.
  ASSERT_TRUE(kill_cli_when(split_args(), output, [&] { return exists(piece(2)); }))
      << cli_output();
  ASSERT_FALSE(exists(piece(kSplitFiles))) << "the split ran to its end before the kill";
  EXPECT_TRUE(read_file("c:\\src\\big.bin") == original) << "the source changed";

  ASSERT_EQ(run_cli_to_file(split_args(), output), 0) << cli_output();
  EXPECT_TRUE(data_of_set() == original) << "the rerun did not give the whole set";
  EXPECT_EQ(fs::file_size(host(piece(1))), std::string(kHeader).size() + kPieceData);
  EXPECT_TRUE(exists("c:\\src\\big.bin"));
}

TEST_F(KilledProcess, JoinKeepsTheSplitFilesLeavesNoPartialFileAndARerunRebuildsIt) {
  ASSERT_EQ(run_cli_to_file(split_args(), output), 0) << cli_output();
  std::vector<std::string> pieces;
  for (int number = 1; number <= kSplitFiles; ++number) pieces.push_back(read_file(piece(number)));

  // The file being built lies under a hidden name beside the rebuilt file.
  const auto hidden_size = [&]() -> std::uintmax_t {
    for (const auto& name : list_dir("c:\\joined")) {
      std::error_code ec;
      const auto size = fs::file_size(host("c:\\joined\\" + name), ec);
      if (name.starts_with(".") && !ec) return size;
    }
    return 0;
  };
  ASSERT_TRUE(kill_cli_when(join_args(), output, [&] { return hidden_size() >= kPieceData; }))
      << cli_output();
  ASSERT_LT(hidden_size(), kSourceSize) << "the join ran to its end before the kill";
  EXPECT_FALSE(exists("c:\\joined\\big.bin")) << "a partial file lies under the final name";
  for (int number = 1; number <= kSplitFiles; ++number)
    EXPECT_TRUE(read_file(piece(number)) == pieces[number - 1]) << piece(number) << " changed";

  ASSERT_EQ(run_cli_to_file(join_args(), output), 0) << cli_output();
  EXPECT_TRUE(read_file("c:\\joined\\big.bin") == original) << "the rerun did not rebuild the file";
}

}  // namespace
}  // namespace hardening
