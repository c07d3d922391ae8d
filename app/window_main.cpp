// The window program: any command-line argument turns the diagnostic log on.

#include "parvix_version.h"
#include "platform/process.h"
#include "window/qt/main_window.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The program's own helpers (deltree): installed, or beside it in a build.
  platform::put_helpers_on_search_path(parvix::kHelperFolderFromExecutable);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  ui::Form1 window;
  window.load(arguments);
  window.show();
  return application.exec();
}
