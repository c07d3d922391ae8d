#pragma once
// SIGINT, SIGTERM and SIGHUP in the window. The handler only notes the
// signal (platform/stop_signals.h); a run in progress sees it at its next
// yield and stops as the window's Stop stops it. This watch looks at the
// note every kSignalWatchInterval and, once no run is in progress, ends the
// program with 128 + the signal.

#include <chrono>
#include <functional>

class QObject;

namespace ui {

class Form1;

inline constexpr std::chrono::milliseconds kSignalWatchInterval{200};

// Calls CHECK every INTERVAL from the event loop. The program's runs a
// QTimer; a test keeps CHECK and calls it when it likes.
using RepeatEvery =
    std::function<void(std::chrono::milliseconds interval, std::function<void()> check)>;

// A QTimer owned by OWNER, started at once.
RepeatEvery repeat_with_timer(QObject& owner);

// Watches for a stop signal: once one has come and WINDOW runs nothing,
// QUIT is called with 128 + the signal's number (at each check from then on,
// until the program ends).
void watch_stop_signals(const Form1& window, const RepeatEvery& repeat,
                        std::function<void(int exit_status)> quit);

}  // namespace ui
