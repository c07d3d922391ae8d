// What a join keeps safe: a join that does not finish leaves what the user
// had (the rebuilt file is built under a hidden name and renamed only when
// whole); once split files are deleted, their data is kept and the user told
// where; a set that does not add up is refused before anything is written.

#include "engine/join/kept_join.h"
#include "engine/join/rebuilt_file.h"
#include "platform/disk_free.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

constexpr const char* kOverwrite = "File 'c:\\dest\\data.bin' already exists. Overwrite it? ";
constexpr const char* kFinished = "File \"data.bin\" was created in \"c:\\dest\"";

class JoinSafety : public testing_support::EngineTest {
 public:
  // For the cases' set-up.
  using EngineTest::host;
  using EngineTest::read_file;
  using EngineTest::write_file;

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    window.split = false;
    set_free_space([](int) { return std::int64_t{1} << 40; });
  }

 public:
  // The free space the seam answers, by the number of the query (1 for the
  // one before the first split file).
  void set_free_space(std::function<std::int64_t(int)> answer) {
    queries = 0;
    platform::set_free_space_source([this, answer](char) { return answer(++queries); });
  }

  // A header set in c:\src of DATA cut into PIECES, with HEADER in front of
  // set.001 (by default the header a split writes).
  void write_set(const std::vector<std::size_t>& pieces, std::string header = "") {
    std::size_t size = 0;
    for (auto piece : pieces) size += piece;
    data = random_bytes(size, 23);
    if (header.empty()) header = "data.bin   " + std::to_string(size) + "/";
    std::size_t offset = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      write_file(piece(static_cast<int>(i) + 1),
                 (i == 0 ? header : "") + data.substr(offset, pieces[i]));
      offset += pieces[i];
    }
    select("set.001");
  }

  static std::string piece(int n) { return "c:\\src\\set.00" + std::to_string(n); }

  std::string data;

 protected:
  // Every file of a folder with its bytes.
  std::map<std::string, std::string> snapshot(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& name : list_dir(folder)) files[name] = read_file(folder + "\\" + name);
    return files;
  }

  std::vector<std::string> hidden_files(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& name : list_dir(folder))
      if (name.starts_with(".")) names.push_back(name);
    return names;
  }

  int queries = 0;
};

// Ways a join stops part of the way through, each set up just before the
// third split file is looked at (the free-space query before it).
struct Stop {
  const char* label;
  std::function<void(JoinSafety&)> arrange;  // before "&Go!"
  std::string box;                           // the box that stops it
};

// Names the case in failure messages.
void PrintTo(const Stop& c, std::ostream* os) {
  *os << c.label;
}

std::vector<Stop> stops() {
  return {
      {"disk full",
       [](JoinSafety&) {
         testing_support::inject_fault(platform::FaultOp::kWriteBlock, 3, ENOSPC, 1);
       },
       "Error # 61 : Disk full."},
      // Each split file is one block and 1,000 single bytes: the 2,500th byte
      // is half-way through the third one's.
      {"disk full part way",
       [](JoinSafety&) {
         testing_support::inject_fault(platform::FaultOp::kWriteByte, 2500, ENOSPC, 1);
       },
       "Error # 61 : Disk full."},
      {"no room for the rest",
       [](JoinSafety& t) {
         t.set_free_space([](int n) { return std::int64_t{n < 3 ? 1 << 30 : 5999}; });
       },
       "Not enough disk space on drive: c:\\"},
      {"split file gone meanwhile",
       [](JoinSafety& t) {
         t.set_free_space([&t](int n) {
           if (n == 3) fs::remove(t.host(JoinSafety::piece(3)));
           return std::int64_t{1} << 30;
         });
       },
       "Cannot open file: c:\\src\\set.003"},
      {"split file grown meanwhile",
       [](JoinSafety& t) {
         t.set_free_space([&t](int n) {
           if (n == 3)
             t.write_file(JoinSafety::piece(3), t.read_file(JoinSafety::piece(3)) + "more");
           return std::int64_t{1} << 30;
         });
       },
       "Split file goes past the stored size: c:\\src\\set.003"},
  };
}

class JoinStops : public JoinSafety, public testing::WithParamInterface<Stop> {};

// An older file the join was allowed to overwrite is still there, whole, and
// no partial file is left under any name.
TEST_P(JoinStops, AnOverwrittenFileStaysWholeWhenTheJoinDoesNotFinish) {
  write_set({6000, 6000, 6000});
  write_file("c:\\dest\\data.bin", "an older file");
  const auto source_before = snapshot("c:\\src");
  GetParam().arrange(*this);
  dialogs.script({Reply::yes(), Reply::ok(), Reply::ok()});

  go();

  ASSERT_GE(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text, kOverwrite);
  EXPECT_EQ(dialogs.boxes[1].text, GetParam().box);
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_THAT(list_dir("c:\\dest"), ElementsAre("data.bin"));
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), "an older file");
  if (std::string(GetParam().label).starts_with("disk full") ||
      std::string(GetParam().label).starts_with("no room")) {
    EXPECT_EQ(snapshot("c:\\src"), source_before);
  }
  for (int channel = 1; channel <= 4; ++channel)
    EXPECT_FALSE(platform::channels().is_open(channel)) << channel;
}

// With delete_split on, split files 1 and 2 are gone when the join stops: the
// hidden file keeps exactly their data, the user is told where and which
// split files are left, and the two together still make the whole file.
TEST_P(JoinStops, DataOfDeletedSplitFilesIsKeptAndNamed) {
  write_set({6000, 6000, 6000});
  window.delete_split = true;
  const std::string third_before = read_file(piece(3));
  GetParam().arrange(*this);
  dialogs.script({Reply::ok(), Reply::ok()});

  go();

  // The data, and the record that says what it is for a join run again.
  const auto hidden = hidden_files("c:\\dest");
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_THAT(hidden[0], testing::MatchesRegex("\\.data\\.bin\\.parvix-[a-z0-9]{6}"));
  EXPECT_EQ(hidden[1], ".set.parvix-join");
  const std::string kept = "c:\\dest\\" + hidden[0];
  const auto record = engine::read_kept_record("c:\\dest", "set");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->data_path, kept);
  EXPECT_EQ(record->next_number, 3);
  EXPECT_EQ(record->data_bytes, 12000);
  EXPECT_EQ(record->rebuilt_name, "data.bin");
  // The record is read only as the file it is: a link in its place is not
  // followed, so no record elsewhere can steer a join run again.
  const auto record_file = host("c:\\dest\\.set.parvix-join");
  fs::rename(record_file, host("c:\\src\\record"));
  fs::create_symlink(host("c:\\src\\record"), record_file);
  EXPECT_FALSE(engine::read_kept_record("c:\\dest", "set").has_value());
  fs::remove(record_file);
  fs::rename(host("c:\\src\\record"), record_file);
  EXPECT_THAT(dialogs.texts(),
              ElementsAre(GetParam().box, engine::kept_data_text(kept, "c:\\src\\set.003")));
  EXPECT_EQ(dialogs.boxes.back().style, 48);
  EXPECT_EQ(dialogs.boxes.back().title, "Warning");
  EXPECT_EQ(read_file(kept), data.substr(0, 12000));
  EXPECT_EQ(list_dir("c:\\dest"), hidden);  // nothing under the final name
  EXPECT_FALSE(exists(piece(1)) || exists(piece(2)));
  if (exists(piece(3)) && read_file(piece(3)) == third_before) {
    EXPECT_EQ(read_file(kept) + read_file(piece(3)), data);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, JoinStops, testing::ValuesIn(stops()), [](const auto& row) {
  std::string name = row.param.label;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

// A set is joined only when its split files, in number order, reach the
// stored size exactly at the end of one of them. The sets are the issue's: a
// 5,000-byte file cut at 2,048 bytes, then spoiled by hand.
struct SetCase {
  const char* label;
  std::function<void(JoinSafety&)> spoil;
  std::string refusal;  // "" when the set still joins
};

// Names the case in failure messages.
void PrintTo(const SetCase& c, std::ostream* os) {
  *os << c.label;
}

std::string header_for(const std::string& size) {
  return "data.bin   " + size + "/";
}

std::vector<SetCase> set_cases() {
  const auto append = [](int n, std::size_t bytes) {
    return [n, bytes](JoinSafety& t) {
      t.write_file(JoinSafety::piece(n),
                   t.read_file(JoinSafety::piece(n)) + random_bytes(bytes, 3));
    };
  };
  const auto restamp = [](const std::string& size) {
    return [size](JoinSafety& t) {
      const std::string first = t.read_file(JoinSafety::piece(1));
      t.write_file(JoinSafety::piece(1),
                   header_for(size) + first.substr(header_for("5000").size()));
    };
  };
  return {
      {"appended to the second", append(2, 100),
       "Split file goes past the stored size: c:\\src\\set.003"},
      {"second cut short, stale fourth",
       [](JoinSafety& t) {
         fs::resize_file(t.host(JoinSafety::piece(2)), 1000);
         t.write_file(JoinSafety::piece(4), random_bytes(2048, 4));
       },
       "Split file goes past the stored size: c:\\src\\set.004"},
      {"stored size below the data", restamp("4000"),
       "Split file goes past the stored size: c:\\src\\set.002"},
      {"stored size far beyond the data", restamp("999999999999999999"),
       "Cannot open file: c:\\src\\set.004"},
      {"second missing", [](JoinSafety& t) { fs::remove(t.host(JoinSafety::piece(2))); },
       "Cannot open file: c:\\src\\set.002"},
      {"second empty", [](JoinSafety& t) { t.write_file(JoinSafety::piece(2), ""); },
       "Cannot open file: c:\\src\\set.002"},
      {"last one short", [](JoinSafety& t) { fs::resize_file(t.host(JoinSafety::piece(3)), 903); },
       "Cannot open file: c:\\src\\set.004"},
      {"stale fourth after a whole set", append(4, 2048), ""},
      {"uneven pieces that add up",
       [](JoinSafety& t) {
         t.write_file(JoinSafety::piece(1), header_for("5000") + t.data.substr(0, 100));
         t.write_file(JoinSafety::piece(2), t.data.substr(100, 4000));
         t.write_file(JoinSafety::piece(3), t.data.substr(4100));
       },
       ""},
  };
}

class SetAddsUp : public JoinSafety, public testing::WithParamInterface<SetCase> {};

TEST_P(SetAddsUp, OrIsRefusedWithNothingWrittenOrDeleted) {
  write_set({2048, 2048, 904});
  GetParam().spoil(*this);
  window.delete_split = true;  // a refused set loses no split file
  const auto source_before = snapshot("c:\\src");
  dialogs.script({Reply::ok()});

  go();

  if (GetParam().refusal.empty()) {
    EXPECT_THAT(dialogs.texts(), ElementsAre(kFinished));
    EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
    // The split files of the set are deleted; a later one is not part of it.
    std::map<std::string, std::string> left;
    if (source_before.contains("set.004")) left["set.004"] = source_before.at("set.004");
    EXPECT_EQ(snapshot("c:\\src"), left);
    return;
  }
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox(GetParam().refusal, 16, "File Error"));
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(snapshot("c:\\src"), source_before);
  EXPECT_TRUE(form.source_path.empty());  // the full end
}

INSTANTIATE_TEST_SUITE_P(Sets, SetAddsUp, testing::ValuesIn(set_cases()), [](const auto& row) {
  std::string name = row.param.label;
  for (char& c : name)
    if (c == ' ' || c == ',') c = '_';
  return name;
});

}  // namespace
