// The set-level check and repair with recovery data whose names are not
// the set's own: a name is looked up among the folder's names, never
// followed as a path.

#include "engine/set/set_repair.h"

#include "formats/par2_packets.h"
#include "formats/par2_recovery.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace testing_support {
namespace {

namespace par2 = formats::par2;

class SetRepair : public TempHome {
 protected:
  // Writes <folder>\data.par2 protecting FILES (name, bytes) as one slice
  // each of SLICE bytes, with one recovery slice.
  void write_index(const std::string& folder,
                   const std::vector<std::pair<std::string, std::string>>& files) {
    constexpr std::uint64_t kSlice = 1000;
    par2::MainPacket main;
    main.slice_size = kSlice;
    std::vector<std::pair<par2::FileDescription, par2::FileSliceChecksums>> described;
    for (const auto& [name, bytes] : files) {
      par2::FileChecksummer checksummer(kSlice);
      checksummer.add(std::as_bytes(std::span(bytes)));
      described.push_back(checksummer.finish(name));
      main.recoverable.push_back(described.back().first.file_id);
    }
    par2::sort_file_ids(main.recoverable);
    const auto set_id = par2::recovery_set_id(main);
    std::vector<std::byte> index = par2::main_packet(main);
    for (const auto& [description, checksums] : described) {
      for (const auto& packet : {par2::file_description_packet(set_id, description),
                                 par2::slice_checksum_packet(set_id, checksums)})
        index.insert(index.end(), packet.begin(), packet.end());
    }
    std::vector<std::byte> zeros(kSlice);
    const auto head = par2::recovery_slice_head(set_id, 0, zeros);
    index.insert(index.end(), head.begin(), head.end());
    index.insert(index.end(), zeros.begin(), zeros.end());
    write_file(folder + "\\data.par2",
               std::string(reinterpret_cast<const char*>(index.data()), index.size()));
  }
};

TEST_F(SetRepair, ANameInTheRecoveryDataIsNeverAPath) {
  make_dir("c:\\set");
  write_file("c:\\set\\data.001", "first");
  // Beside the folder, with the bytes the recovery data describes.
  write_file("c:\\data.002", "second");
  write_index("c:\\set", {{"data.001", "first"}, {"..\\data.002", "second"}});

  const auto check = engine::check_recovery_set("c:\\set", "data");
  ASSERT_TRUE(check.has_value());
  ASSERT_TRUE(check->unusable.empty()) << check->unusable;
  const auto* outside = check->file("..\\data.002");
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside->state, engine::RecoveryFileState::kMissing);
  EXPECT_FALSE(outside->split_file);
  EXPECT_EQ(check->file("data.001")->state, engine::RecoveryFileState::kIntact);
  EXPECT_EQ(check->missing_slices, 1u);

  // One recovery slice would rebuild it, but it is no split file of the set.
  EXPECT_THROW(engine::repair_recovery_set("c:\\set", *check), engine::RepairRefused);
  EXPECT_EQ(read_file("c:\\data.002"), "second");
  EXPECT_EQ(list_dir("c:\\set").size(), 2u);
}

}  // namespace
}  // namespace testing_support
