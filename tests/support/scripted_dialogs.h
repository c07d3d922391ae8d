#pragma once
// A Dialogs double: records every box in order and answers from a queue of
// replies. A box that finds the queue empty is a test failure.

#include "ports/dialogs.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct Box {
  enum class Kind { kMessage, kInput };
  Kind kind = Kind::kMessage;
  std::string text;  // message text, or the input box's prompt
  int style = 0;     // message boxes only
  std::optional<std::string> title;
  std::string default_text;  // input boxes only
};

// Shows a box in failure messages.
void PrintTo(const Box& box, std::ostream* out);

struct Reply {
  ui::Answer answer = ui::Answer::kOk;
  std::string text;  // what an input box returns
  // Runs before the box returns (e.g. change the disk in drive a:).
  std::function<void()> action;

  static Reply ok(std::function<void()> action = {}) {
    return {ui::Answer::kOk, "", std::move(action)};
  }
  static Reply cancel(std::function<void()> action = {}) {
    return {ui::Answer::kCancel, "", std::move(action)};
  }
  static Reply yes(std::function<void()> action = {}) {
    return {ui::Answer::kYes, "", std::move(action)};
  }
  static Reply no(std::function<void()> action = {}) {
    return {ui::Answer::kNo, "", std::move(action)};
  }
  // An input box answered with TEXT (the empty text stands for Cancel too).
  static Reply typed(std::string text, std::function<void()> action = {}) {
    return {ui::Answer::kOk, std::move(text), std::move(action)};
  }
};

// Thrown by a box that finds the queue empty (after the test failure is
// recorded), so the operation under test stops there.
struct UnexpectedBox : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedDialogs : public ui::Dialogs {
 public:
  ScriptedDialogs() = default;
  explicit ScriptedDialogs(std::vector<Reply> replies) { script(std::move(replies)); }

  // Appends replies to the queue.
  void script(std::vector<Reply> replies);
  // Replies not used yet.
  std::size_t pending() const { return replies_.size(); }

  ui::Answer message_box(const std::string& text, int style,
                         const std::optional<std::string>& title) override;
  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;
  void beep() override { ++beeps; }
  void set_pointer(ui::Pointer shape) override { pointers.push_back(shape); }
  void set_screen_pointer(ui::Pointer shape) override { screen_pointers.push_back(shape); }
  void yield_to_events() override {
    ++yields;
    if (on_yield) on_yield();
  }
  // What stop_requested() answers; a test sets it (in on_yield) as the
  // window does when the user confirms a stop.
  bool stop_requested() const override { return stop; }

  // The texts of the boxes shown, in order.
  std::vector<std::string> texts() const;
  // Every box shown, in order, as "style title: text" ("<none>" stands for
  // no title).
  std::vector<std::string> shown() const;

  std::vector<Box> boxes;
  int beeps = 0;
  int yields = 0;
  std::vector<ui::Pointer> pointers;
  std::vector<ui::Pointer> screen_pointers;
  std::function<void()> on_yield;
  bool stop = false;

 private:
  Reply next(const Box& box);
  std::deque<Reply> replies_;
};

}  // namespace testing_support
