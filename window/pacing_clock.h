#pragma once
// The clock that paces the window's refreshes and yields. The program reads
// the steady clock; a test passes its own and makes time pass by moving it.

#include <chrono>
#include <functional>

namespace ui {

using PacingClock = std::function<std::chrono::steady_clock::time_point()>;

inline std::chrono::steady_clock::time_point steady_now() {
  return std::chrono::steady_clock::now();
}

}  // namespace ui
