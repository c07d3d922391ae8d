#pragma once
// The exit status of a split or a join, read from the boxes it showed.

#include <optional>
#include <string>

namespace cli {

class RunOutcome {
 public:
  // Notes a box shown with TITLE.
  void note_box(const std::optional<std::string>& title);
  // Notes a question that nobody could answer.
  void note_unanswered() { unanswered_ = true; }

  // 2 when a question had no answer; 0 when the operation showed its
  // "Finished" box and no error-handler box; 1 otherwise (a refusal, a No or
  // a Cancel ends the operation before its "Finished" box; a bad-disk error
  // lets it go on to that box, but the data may be incomplete; so does a
  // source that changed during the split or was kept for a split file that
  // is not whole).
  int exit_status() const;

 private:
  bool finished_ = false;
  bool failed_ = false;
  bool unanswered_ = false;
};

}  // namespace cli
