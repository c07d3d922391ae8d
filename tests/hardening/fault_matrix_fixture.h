#pragma once
// A headless Go command that meets one cell of the fault matrix: the cell's
// failure armed through the platform seam, every box answered, and checks of
// how the operation ended.

#include "engine/run/operation.h"
#include "platform/channels.h"
#include "tests/hardening/fault_matrix.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {

inline constexpr const char* kDestination = "c:\\dest";
inline constexpr const char* kQueryFailedBox = "ERROR! in call to 'STKIT432.DLL'.";

class FaultMatrixTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<Cell> {
 protected:
  // Arms the cell's failure. For a removed folder, ON_REMOVED runs right
  // after the destination folder has gone.
  void arm(const Cell& cell, std::function<void()> on_removed = {}) {
    const Action& action = cell.action;
    if (cell.kind.errno_value != 0) {
      testing_support::inject_fault(action.op, action.nth, cell.kind.errno_value, action.channel);
      return;
    }
    testing_support::inject_action(
        action.op, action.nth,
        [this, on_removed] {
          std::filesystem::remove_all(host(kDestination));
          folder_removed = true;
          if (on_removed) on_removed();
        },
        action.channel);
  }

  // Yes to every question, OK to every message, "data.bin" to a name prompt.
  void answer_everything() {
    dialogs.script(std::vector<testing_support::Reply>(
        40, testing_support::Reply{ui::Answer::kYes, "data.bin", {}}));
  }

  int error_boxes() const {
    return static_cast<int>(std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(),
                                          [](const auto& box) { return box.title == "ERROR!"; }) -
                            bad_disk_boxes());
  }

  int bad_disk_boxes() const {
    return static_cast<int>(
        std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(),
                      [](const auto& box) { return box.text == engine::kBadDiskText; }));
  }

  // The failure reached the user as designed: a 57 or 68 as its box and the
  // bad-disk box; any other errno as the one error box; a failed free-space
  // query as the query's own box.
  void expect_failure_shown(const Cell& cell) const {
    const auto texts = dialogs.texts();
    if (cell.kind.errno_value == 0) {
      EXPECT_EQ(error_boxes(), cell.expected_end() == End::kErrorReset ? 1 : 0);
      return;
    }
    if (!cell.reaches_handler()) {
      EXPECT_EQ(std::count(texts.begin(), texts.end(), kQueryFailedBox), 1);
      EXPECT_EQ(error_boxes(), 0);
      return;
    }
    const auto box = std::find(texts.begin(), texts.end(), cell.kind.error_box);
    ASSERT_NE(box, texts.end()) << "no box \"" << cell.kind.error_box << "\"";
    if (is_bad_disk(cell.kind.failure)) {
      ASSERT_NE(box + 1, texts.end());
      EXPECT_EQ(*(box + 1), engine::kBadDiskText);
    } else {
      EXPECT_EQ(error_boxes(), 1);
    }
  }

  // The operation ended the way the cell's row says, through the right end
  // sequence, with every channel closed.
  void expect_end(const Cell& cell, const std::string& finish_title) const {
    ASSERT_FALSE(dialogs.boxes.empty());
    // A join that stops once split files are deleted then says where their
    // data is kept: the box before that one is the end's.
    auto ending = dialogs.boxes.rbegin();
    if (ending->text.starts_with("Split files already joined were deleted") &&
        dialogs.boxes.size() > 1)
      ++ending;
    const auto& last = *ending;
    const End end = cell.expected_end();
    switch (end) {
      case End::kFinished:
        // A failure after the finish box may still show its boxes.
        EXPECT_TRUE(std::any_of(dialogs.boxes.begin(), dialogs.boxes.end(), [&](const auto& box) {
          return box.title == finish_title;
        })) << last.text;
        break;
      case End::kErrorReset:
        EXPECT_EQ(last.title, "ERROR!") << last.text;
        EXPECT_TRUE(last.text.starts_with("Error #")) << last.text;
        break;
      case End::kRefusedFull:
      case End::kRefusedReset:
        EXPECT_NE(last.title, "ERROR!") << last.text;
        EXPECT_NE(last.title, finish_title) << last.text;
        break;
    }
    const bool full_end = end == End::kFinished || end == End::kRefusedFull;
    EXPECT_EQ(window.lists_reread, full_end ? 1 : 0);
    EXPECT_EQ(form.source_path.empty(), full_end);
    EXPECT_EQ(window.status, engine::kBlankStatus);
    ASSERT_FALSE(window.progress_history.empty());
    EXPECT_EQ(window.progress_history.back(), 0.0f);
    EXPECT_EQ(dialogs.pointers.back(), ui::Pointer::kArrow);
    for (int channel = platform::kFirstChannel; channel <= platform::kLastChannel; ++channel)
      EXPECT_FALSE(platform::channels().is_open(channel)) << "channel " << channel;
  }

  bool folder_removed = false;
};

}  // namespace hardening
