// The window program: any command-line argument turns the diagnostic log on.

#include "platform/home_setup.h"
#include "platform/process.h"
#include "window/qt/main_window.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The program's own helpers (deltree) are found beside it.
  platform::prepend_to_search_path(platform::executable_folder());
  platform::settle_parvix_home();

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  ui::Form1 window;
  window.load(arguments);
  window.show();
  return application.exec();
}
