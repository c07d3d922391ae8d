// The window program. "--help" or "--version" alone answers on standard
// output and ends, with no display and no file touched; any other argument
// turns the diagnostic log on.

#include "parvix_version.h"
#include "platform/home_setup.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "window/main_window.h"
#include "window/signal_watch.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp =
    "Usage: parvix [ARGUMENT...]\n"
    "Split a file into numbered split files and join them back, in a window.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Any other argument turns on the diagnostic log, wparvix95.log in the\n"
    "folder the program is started from. parvix-cli does the same work\n"
    "without a window.\n";

// The answer to a command line that only asks about the program; null for
// any other command line.
const char* answer_without_window(const std::vector<std::string>& arguments) {
  static const std::string version = std::string("parvix ") + parvix::kVersion + "\n";
  if (arguments.size() != 1) return nullptr;
  if (arguments[0] == "--help") return kHelp;
  if (arguments[0] == "--version") return version.c_str();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments as the user typed them, read before Qt sees the command
  // line: Qt would take out its own options ("-reverse", "-style x") first.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const char* answer = answer_without_window(arguments)) {
    std::fputs(answer, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Qt is given the program's name alone, so an argument meant only to turn
  // the log on changes nothing else.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  // The program's own helpers (deltree): installed, or beside it in a build.
  platform::put_helpers_on_search_path(parvix::kHelperFolderFromExecutable);
  platform::settle_parvix_home();

  ui::Form1 window;
  window.load(arguments);
  window.show();
  // SIGINT, SIGTERM and SIGHUP: a run stops at its next yield as Stop
  // stops it; once none runs, the program ends with 128 + the signal.
  platform::install_stop_signals();
  ui::watch_stop_signals(window, ui::repeat_with_timer(application),
                         [](int exit_status) { QApplication::exit(exit_status); });
  return application.exec();
}
