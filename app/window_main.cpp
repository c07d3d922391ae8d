// The window program: any command-line argument turns the diagnostic log on.

#include "parvix_version.h"
#include "platform/home_setup.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "window/main_window.h"

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

int main(int argc, char** argv) {
  // The arguments as the user typed them, read before Qt sees the command
  // line: Qt would take out its own options ("-reverse", "-style x") first.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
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
  QTimer signal_watch;
  QObject::connect(&signal_watch, &QTimer::timeout, [&] {
    const int signal_number = platform::stop_signal();
    if (signal_number != 0 && !window.run_in_progress()) QApplication::exit(128 + signal_number);
  });
  signal_watch.start(200);
  return application.exec();
}
