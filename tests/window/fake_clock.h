#pragma once
// A clock the test moves by hand, for the window's refresh and yield pacing.
// It starts a few milliseconds after the clock's zero, as the steady clock
// reads on a machine booted moments ago: a "last time" that starts at zero
// instead of "never" then holds back the first refresh on every machine.

#include "window/pacing_clock.h"

#include <chrono>

namespace window_tests {

class FakeClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  void advance(std::chrono::steady_clock::duration by) { now_ += by; }
  // The clock to hand to the code under test; it follows advance().
  ui::PacingClock clock() {
    return [this] { return now_; };
  }

 private:
  time_point now_ = time_point{} + std::chrono::milliseconds(3);
};

}  // namespace window_tests
