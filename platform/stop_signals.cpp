/*
 * Records the first stop signal in a flag that the run polls, so no cleanup happens inside the
 * handler.
 */
#include "platform/stop_signals.h"

#include <signal.h>

namespace platform {

namespace {

// A volatile sig_atomic_t is a type a signal handler may portably write.
volatile sig_atomic_t received_signal = 0;

extern "C" void note_stop_signal(int signal_number) {
  // Keeping the first value means a SIGTERM after a SIGINT is still reported as SIGINT.
  if (received_signal == 0) received_signal = signal_number;
}

}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting at a terminal returns
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
}

int stop_signal() {
  return received_signal;
}

std::string signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal_number);
  }
}

void reset_stop_signal() {
  received_signal = 0;
}

}  // namespace platform
