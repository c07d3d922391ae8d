/*
 * Checks on a repeating timer for a noted stop signal and calls QUIT once no run is in progress;
 * SIGTERM (15), for example, gives exit status 143.
 */
#include "window/signal_watch.h"

#include "platform/stop_signals.h"
#include "window/main_window.h"

#include <QTimer>

namespace ui {

RepeatEvery repeat_with_timer(QObject& owner) {
  return [&owner](std::chrono::milliseconds interval, std::function<void()> check) {
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, std::move(check));
    timer->start(interval);
  };
}

void watch_stop_signals(const Form1& window, const RepeatEvery& repeat,
                        std::function<void(int exit_status)> quit) {
  // WINDOW is captured by reference, so it must outlive the repeated check.
  repeat(kSignalWatchInterval, [&window, quit = std::move(quit)] {
    const int signal_number = platform::stop_signal();
    if (signal_number != 0 && !window.run_in_progress()) quit(128 + signal_number);
  });
}

}  // namespace ui
