// One split or join through the real window, offscreen: the lists are set
// as a user sets them, "&Go!" is clicked, and the Go command runs with the
// progress bar painting and the event loop getting its turns. The boxes are
// answered by a script; any other box fails the run.
//
//   window_bench split SOURCE DESTINATION SIZE   (SIZE: 1.44M or <n>MEG)
//   window_bench join FIRST_PIECE DESTINATION
//
// Paths are host paths on a mapped drive. Prints the seconds from the click
// on "&Go!" to the end of the operation; exits 1 when the run went wrong.

#include "platform/drive_map.h"
#include "ports/dialogs.h"
#include "settings/settings_store.h"
#include "window/file_list.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// Answers the boxes the run is expected to show, in order, by their titles;
// everything that is not a box (pointer, beep, the event loop's turn) is
// the real window's.
class ScriptedBoxes final : public ui::Dialogs {
 public:
  explicit ScriptedBoxes(std::deque<std::pair<std::string, ui::Answer>> script)
      : script_(std::move(script)) {}

  void attach(QWidget* window) { real_ = std::make_unique<ui::QtDialogs>(window); }
  bool all_answered() const { return script_.empty() && !unexpected_; }

  ui::Answer message_box(const std::string& text, int /*style*/,
                         const std::optional<std::string>& title) override {
    const std::string shown = title.value_or(ui::kApplicationTitle);
    if (script_.empty() || script_.front().first != shown) {
      std::fprintf(stderr, "unexpected box \"%s\": %s\n", shown.c_str(), text.c_str());
      unexpected_ = true;
      return ui::Answer::kCancel;
    }
    const ui::Answer answer = script_.front().second;
    script_.pop_front();
    return answer;
  }
  std::string input_box(const std::string& prompt, const std::string& /*title*/,
                        const std::string& /*default_text*/) override {
    std::fprintf(stderr, "unexpected input box: %s\n", prompt.c_str());
    unexpected_ = true;
    return "";
  }
  void beep() override { real_->beep(); }
  void set_pointer(ui::Pointer shape) override { real_->set_pointer(shape); }
  void set_screen_pointer(ui::Pointer shape) override { real_->set_screen_pointer(shape); }
  void yield_to_events() override { real_->yield_to_events(); }

 private:
  std::deque<std::pair<std::string, ui::Answer>> script_;
  std::unique_ptr<ui::QtDialogs> real_;
  bool unexpected_ = false;
};

struct Request {
  bool split = true;
  std::string file;         // DOS path of the file to split or the first piece
  std::string destination;  // DOS path of the destination folder
  std::string size;         // "1.44M" or "<n>MEG"
};

std::optional<std::string> dos_path(const std::string& host) {
  return platform::dos_path_of(std::filesystem::absolute(host).lexically_normal());
}

std::optional<Request> parse(int argc, char** argv) {
  if (argc < 4) return std::nullopt;
  Request request;
  const std::string command = argv[1];
  request.split = command == "split";
  if (!request.split && command != "join") return std::nullopt;
  if (request.split && argc != 5) return std::nullopt;
  if (!request.split && argc != 4) return std::nullopt;
  const auto file = dos_path(argv[2]);
  const auto destination = dos_path(argv[3]);
  if (!file || !destination) return std::nullopt;
  request.file = *file;
  request.destination = *destination;
  if (request.split) request.size = argv[4];
  return request;
}

void click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// The size the user picks: the "1.44 M" preset, or "Meg" with a number typed.
bool choose_size(const ui::Form1Controls& c, const std::string& size) {
  if (size == "1.44M") {
    click(c.Option2);
    return true;
  }
  if (size.size() > 3 && size.ends_with("MEG")) {
    click(c.Option7);
    c.size->clear();
    QTest::keyClicks(c.size, QString::fromStdString(size.substr(0, size.size() - 3)));
    return true;
  }
  return false;
}

bool click_file(const ui::Form1Controls& c, const std::string& name) {
  const auto found = c.File1->findItems(QString::fromStdString(name), Qt::MatchExactly);
  if (found.size() != 1) return false;
  const QRect line = c.File1->visualItemRect(found.front());
  QTest::mouseClick(c.File1->viewport(), Qt::LeftButton, {}, line.center());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto request = parse(argc, argv);
  if (!request) {
    std::fprintf(stderr,
                 "usage: window_bench split SOURCE DESTINATION SIZE | "
                 "window_bench join FIRST_PIECE DESTINATION (paths on a mapped drive)\n");
    return 2;
  }
  // The lists open on these folders at start-up, as after an earlier session.
  ui::put_setting(ui::kSettingsSection, ui::key::kSrcDir, platform::dos_directory(request->file),
                  ui::kSettingsFile);
  ui::put_setting(ui::kSettingsSection, ui::key::kDestDir, request->destination, ui::kSettingsFile);

  ScriptedBoxes boxes(
      request->split
          ? std::deque<std::pair<std::string, ui::Answer>>{{"Split files?", ui::Answer::kYes},
                                                           {"Split Finished", ui::Answer::kOk}}
          : std::deque<std::pair<std::string, ui::Answer>>{{"Join Finished", ui::Answer::kOk}});
  ui::Form1 window(&boxes);
  boxes.attach(&window);
  window.set_end_process([] {});
  window.load({});
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "the window was never shown\n");
    return 1;
  }

  const ui::Form1Controls& c = window.controls();
  click(request->split ? c.Option5 : c.Option6);
  if (request->split && !choose_size(c, request->size)) {
    std::fprintf(stderr, "unknown size %s\n", request->size.c_str());
    return 2;
  }
  if (!click_file(c, platform::dos_file_name(request->file))) {
    std::fprintf(stderr, "%s is not listed\n", request->file.c_str());
    return 1;
  }

  const auto started = std::chrono::steady_clock::now();
  click(c.Command2);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!boxes.all_answered()) return 1;
  std::printf("%.3f\n", seconds);
  return 0;
}
