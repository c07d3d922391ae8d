/*
 * Each box is recorded in `boxes` and then answered from the front of the reply queue, so replies
 * must be scripted in the order the boxes appear. Both kinds of box go through next(), which fails
 * the test and throws when no reply is left. texts() and shown() read the record without changing
 * it.
 */
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {

void PrintTo(const Box& box, std::ostream* out) {
  *out << (box.kind == Box::Kind::kMessage ? "message box" : "input box") << " \"" << box.text
       << "\" (style " << box.style << ", title \"" << box.title.value_or("<none>") << "\")";
}

void ScriptedDialogs::script(std::vector<Reply> replies) {
  for (auto& reply : replies) replies_.push_back(std::move(reply));
}

Reply ScriptedDialogs::next(const Box& box) {
  if (replies_.empty()) {
    ADD_FAILURE() << "a box nobody expected: \"" << box.text << "\" (style " << box.style
                  << ", title \"" << box.title.value_or("<none>") << "\")";
    // Stop the operation here: answering on could loop (a prompt that comes
    // back after Cancel) until the test times out.
    throw UnexpectedBox(box.text);
  }
  // The reply leaves the queue before its action runs, so an action may script more replies or
  // show another box, which takes the following reply.
  Reply reply = std::move(replies_.front());
  replies_.pop_front();
  if (reply.action) reply.action();
  return reply;
}

ui::Answer ScriptedDialogs::message_box(const std::string& text, int style,
                                        const std::optional<std::string>& title) {
  // Recorded before the answer is sought, so a box that throws is still listed.
  boxes.push_back(Box{Box::Kind::kMessage, text, style, title, ""});
  return next(boxes.back()).answer;
}

std::string ScriptedDialogs::input_box(const std::string& prompt, const std::string& title,
                                       const std::string& default_text) {
  boxes.push_back(Box{Box::Kind::kInput, prompt, 0, title, default_text});
  Reply reply = next(boxes.back());
  // Cancel wins over any text in the reply; every other answer, even kNo, returns the text.
  return reply.answer == ui::Answer::kCancel ? std::string() : reply.text;
}

std::vector<std::string> ScriptedDialogs::texts() const {
  std::vector<std::string> result;
  for (const auto& box : boxes) result.push_back(box.text);
  return result;
}

std::vector<std::string> ScriptedDialogs::shown() const {
  std::vector<std::string> lines;
  for (const auto& box : boxes)
    lines.push_back(std::to_string(box.style) + " " + box.title.value_or("<none>") + ": " +
                    box.text);
  return lines;
}

}  // namespace testing_support
