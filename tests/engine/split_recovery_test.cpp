// The split's recovery files are the same bytes however the work is shared
// out among threads: one encoder with the CRC-32s beside the MD5s (the
// layout of one or two processors) against several encoders, each with its
// own run of recovery slices, the CRC-32s on a thread of their own, and MD5
// threads taking turns at the split files.

#include "engine/split/split_recovery.h"

#include "engine/run/operation.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace testing_support {
namespace {

class SplitRecoveryThreads : public EngineTest {
 protected:
  // The recovery files written for split files of data lengths LENGTHS (the
  // first after a header record) with SLICES recovery slices, by name.
  std::map<std::string, std::string> recovery_files(const std::vector<std::size_t>& lengths,
                                                    std::int64_t slices,
                                                    engine::RecoveryThreads threads) {
    const std::string header = "HEADER/";
    std::vector<engine::PlannedSplitFile> planned;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      engine::PlannedSplitFile file{"data.00" + std::to_string(i + 1),
                                    static_cast<std::int64_t>(lengths[i]),
                                    static_cast<std::int64_t>(offset), i == 0 ? header : ""};
      file.length += static_cast<std::int64_t>(file.header.size());
      planned.push_back(file);
      offset += lengths[i];
    }
    const std::string source = random_bytes(offset, 9);
    write_file("c:\\src\\data.bin", source);
    const std::string folder = "c:\\out" + std::to_string(++runs_);
    make_dir(folder);

    engine::Operation op{engine::Services{form, window, dialogs, log}, ui::RunRequest{}};
    engine::SplitRecovery recovery(op, "c:\\src\\data.bin", planned, slices, threads);
    engine::HashFeed& feed = recovery.feed();
    for (std::size_t i = 0, at = 0; i < lengths.size(); at += lengths[i], ++i) {
      if (i == 0)
        feed.add(std::as_bytes(std::span(header)), engine::HashFeed::Stream::kSplitFileOnly);
      feed.add(std::as_bytes(std::span(source).subspan(at, lengths[i])),
               engine::HashFeed::Stream::kSplitFileAndWhole);
      feed.close_split_file();
    }
    recovery.write(op, folder, "data", static_cast<std::int64_t>(lengths.size()), "test");
    std::map<std::string, std::string> files;
    for (const auto& name : list_dir(folder)) files[name] = read_file(folder + "\\" + name);
    return files;
  }

  int runs_ = 0;
};

TEST_F(SplitRecoveryThreads, FilesAreTheSameWhateverTheThreads) {
  const struct {
    std::vector<std::size_t> lengths;
    std::int64_t slices;
  } cases[] = {
      {{300000, 300007, 300007, 300007, 300007, 300007, 120001}, 5},  // the last one short
      {{70000}, 1},                                                   // a set of one file
      {{90000, 90007, 90007}, 3},
  };
  for (const auto& c : cases) {
    const auto expected = recovery_files(c.lengths, c.slices, {1, false, 1});
    // Written at all: the index and at least one volume.
    ASSERT_EQ(expected.count("data.par2"), 1u) << c.slices << " slices";
    ASSERT_GE(expected.size(), 2u) << c.slices << " slices";
    for (const engine::RecoveryThreads threads :
         {engine::RecoveryThreads{1, true, 1}, engine::RecoveryThreads{2, true, 2},
          engine::RecoveryThreads{3, false, 3}, engine::RecoveryThreads{8, true, 1},
          engine::RecoveryThreads{1, false, 2}}) {
      EXPECT_EQ(recovery_files(c.lengths, c.slices, threads), expected)
          << c.slices << " slices on " << threads.encoders << " encoders, CRC-32s apart "
          << threads.crcs_apart << ", " << threads.md5s << " MD5 threads";
    }
  }
}

}  // namespace
}  // namespace testing_support
