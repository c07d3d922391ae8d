// Joining sets without a header record: the user names the rebuilt file and
// every split file is copied whole up to the first missing or empty number.

#include "platform/disk_free.h"
#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing_support::Box;
using testing_support::IsBox;
using testing_support::random_bytes;
using testing_support::Reply;

constexpr const char* kNoHeader = "Could not find Parvix header record, Joining raw files.";
constexpr const char* kNamePrompt = "Enter the original filename: ";

// The replies given to dialogs.script before go() answer the boxes in the order they appear: the
// no-header warning, the name prompt, then the closing box. A test that expects one more box has
// to script one more reply.
class RawSetJoin : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    choose_join_with_room();
  }

  // Writes PIECES as c:\src\set.001... and returns their concatenation.
  std::string write_set(const std::vector<std::string>& pieces) {
    std::string whole;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // The number is a fixed "00" plus one digit, so this works for at most nine pieces; a tenth
      // would be written as set.0010.
      write_file("c:\\src\\set.00" + std::to_string(i + 1), pieces[i]);
      whole += pieces[i];
    }
    return whole;
  }

  void expect_name_prompt(const Box& box) {
    EXPECT_EQ(box.kind, Box::Kind::kInput);
    EXPECT_EQ(box.text, kNamePrompt);
    EXPECT_EQ(box.title, "Original Filename");
    // Without a header record there is no stored name to suggest, so the prompt has to start out
    // empty.
    EXPECT_EQ(box.default_text, "");
  }
};

struct RawCase {
  // Used as the test name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* label;
  std::vector<std::size_t> pieces;
  bool delete_split;
};

class RawSetSizes : public RawSetJoin, public testing::WithParamInterface<RawCase> {};

TEST_P(RawSetSizes, CopiesEverySplitFileWholeUntilTheNextNumberIsMissing) {
  std::vector<std::string> pieces;
  unsigned seed = 20;
  // Each piece gets its own seed (20, 21, 22...), so pieces joined in the wrong order or read
  // twice would not match the expected whole.
  for (auto size : GetParam().pieces) pieces.push_back(random_bytes(size, seed++));
  const std::string whole = write_set(pieces);
  window.delete_split = GetParam().delete_split;
  select("set.001");
  dialogs.script({Reply::ok(), Reply::typed("whole.bin"), Reply::ok()});

  go();

  EXPECT_EQ(read_file("c:\\dest\\whole.bin"), whole);
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_THAT(dialogs.boxes[0], IsBox(kNoHeader, 48, "Warning"));
  expect_name_prompt(dialogs.boxes[1]);
  EXPECT_EQ(dialogs.boxes[2].text, "File \"whole.bin\" was created in \"c:\\dest\"");
  EXPECT_EQ(dialogs.boxes[2].title, "Join Finished");
  // Nothing is left behind for the number that was missing.
  if (GetParam().delete_split)
    EXPECT_TRUE(list_dir("c:\\src").empty());
  else
    EXPECT_EQ(list_dir("c:\\src").size(), pieces.size());
  EXPECT_TRUE(form.source_path.empty());
  EXPECT_EQ(window.lists_reread, 1);
}

// Sizes sit around the 5000-byte copy block: 4999 falls one short, 5001 needs a second block for
// one byte, and 10001 is two full blocks and one byte. The single one-byte piece ends the join at
// set.002.
INSTANTIATE_TEST_SUITE_P(Sets, RawSetSizes,
                         testing::Values(RawCase{"AroundTheBlock", {5000, 4999, 5001}, false},
                                         RawCase{"OneByte", {1}, false},
                                         RawCase{"TwoBlocksAndMore", {10000, 10001, 3}, false},
                                         RawCase{"DeletingSplitFiles", {4999, 10001}, true}),
                         [](const auto& row) { return row.param.label; });

TEST_F(RawSetJoin, TheNamePromptComesBackAfterCancelAndAnEmptyAnswer) {
  const std::string whole = write_set({"raw data"});
  select("set.001");
  // Cancel and the empty name each use up one reply and bring the prompt back, so boxes 1 to 3 are
  // prompts and box 4 is the closing one.
  dialogs.script(
      {Reply::ok(), Reply::cancel(), Reply::typed(""), Reply::typed("out.bin"), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 5u);
  for (int i = 1; i <= 3; ++i) expect_name_prompt(dialogs.boxes[i]);
  EXPECT_EQ(read_file("c:\\dest\\out.bin"), whole);
}

// The join ends at the first missing or empty number; when later split files
// follow it, it says so before "Join Finished".
TEST_F(RawSetJoin, AnEmptyOrMissingSplitFileEndsTheJoinAndLaterOnesAreNamed) {
  const struct {
    const char* label;
    bool empty;  // set.003 empty rather than missing
    bool later;  // set.004 follows it
  } cases[] = {{"empty, later one", true, true},
               {"missing, later one", false, true},
               {"empty, nothing after", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one fixture. A set.004 left by an earlier case would make the last case,
    // which has nothing after the gap, report later split files.
    for (const auto& name : list_dir("c:\\src")) std::filesystem::remove(host("c:\\src\\" + name));
    std::filesystem::remove(host("c:\\dest\\out.bin"));
    dialogs.boxes.clear();
    write_set({"first ", "second"});
    if (c.empty) write_file("c:\\src\\set.003", "");
    if (c.later) write_file("c:\\src\\set.004", "never read");
    select("set.001");
    dialogs.script({Reply::ok(), Reply::typed("out.bin"), Reply::ok()});
    // The notice about later split files is a fourth box and needs its own reply.
    if (c.later) dialogs.script({Reply::ok()});

    go();

    EXPECT_EQ(read_file("c:\\dest\\out.bin"), "first second");
    // set.003 is absent in every case: an empty one is removed by the join even though the split
    // files that were read stay.
    std::vector<std::string> left = {"set.001", "set.002"};
    if (c.later) left.push_back("set.004");
    EXPECT_EQ(list_dir("c:\\src"), left);
    std::vector<std::string> texts = {kNoHeader, kNamePrompt};
    // The notice names set.003, the number where the join stopped, not the later set.004 that was
    // found.
    if (c.later)
      texts.push_back(
          "The join stopped at a missing or empty split file, but later ones follow: "
          "c:\\src\\set.003");
    texts.push_back("File \"out.bin\" was created in \"c:\\dest\"");
    EXPECT_EQ(dialogs.texts(), texts);
    if (c.later) {
      EXPECT_EQ(dialogs.boxes[2].style, 48);
      EXPECT_EQ(dialogs.boxes[2].title, "Warning");
    }
  }
}

// First split files whose start is not a header record as the writer makes
// it: each set is joined raw, its first byte included.
TEST_F(RawSetJoin, AnythingButTheWritersHeaderIsData) {
  // Each text breaks the header form in some way. "data.bin   3/ten bytes." stores 3 but 10 bytes
  // follow. In the last one, 252 letters, three spaces and "5/" make 257 bytes, while the five
  // bytes after it do match the stored size.
  const struct {
    const char* label;
    std::string first;
  } cases[] = {
      {"no end mark", "plain data without any slash at all"},
      {"one space before the size", "data.bin 12/twelve bytes"},
      {"no space", "data.bin12/twelve bytes."},
      {"letter in the size", "data.bin   12a/twelve bytes"},
      {"size zero", "data.bin   0/"},
      {"size below the data that follows", "data.bin   3/ten bytes."},
      {"ends before the end mark", "data.bin   12"},
      {"header longer than 255 bytes", std::string(252, 'n') + "   5/12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removing a file that does not exist is no error, so the first pass is fine too.
    std::filesystem::remove(host("c:\\dest\\out.bin"));
    dialogs.boxes.clear();
    write_file("c:\\src\\set.001", c.first);
    write_file("c:\\src\\set.002", "tail");
    select("set.001");
    dialogs.script({Reply::ok(), Reply::typed("out.bin"), Reply::ok()});

    go();

    // The header-like start must come through unchanged, and "tail" shows that the join went on to
    // set.002 instead of stopping at a size read from that text.
    EXPECT_EQ(read_file("c:\\dest\\out.bin"), c.first + "tail");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[0].text, kNoHeader);
    EXPECT_EQ(dialogs.boxes[2].title, "Join Finished");
  }
}

}  // namespace
