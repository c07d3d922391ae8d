#pragma once
// Form1, the program's one window: the source lists on the left, the
// destination lists on the right, Split or Join and the split size between
// them, "&Go!" and "E&xit", the status label, the progress bar and the
// "Settings" menu. It keeps the program's state and is the window the Go
// command reads and writes.

#include "engine/go_command.h"
#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "ports/window_port.h"
#include "settings/diagnostic_log.h"
#include "window/stoppable_dialogs.h"
#include "window/window_layout.h"

#include <QMainWindow>

class QFileSystemWatcher;
class QShortcut;
class QTimer;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Form1 final : public QMainWindow, public WindowPort {
  Q_OBJECT

 public:
  // DIALOGS: null for the real Qt boxes; tests pass a scripted double,
  // which must outlive the window.
  explicit Form1(Dialogs* dialogs = nullptr);
  ~Form1() override;

  // Start-up, once, before the window is first shown. ARGUMENTS: the command
  // line after the program's name (any one turns the log on).
  void load(const std::vector<std::string>& arguments);

  // The last step of Exit and of the title-bar close: ends the process at
  // once. Tests put a step in its place that only records the call.
  void set_end_process(std::function<void()> end_process) { end_process_ = std::move(end_process); }

  const FormState& state() const { return form_; }
  // A Go command runs (the archiver it waits for included).
  bool run_in_progress() const { return run_in_progress_; }
  const Form1Controls& controls() const { return c_; }

  // WindowPort
  bool split_chosen() const override;
  bool join_chosen() const override;
  SizeOption size_option() const override;
  std::string size_text() const override;
  bool raw_split_checked() const override;
  bool checksum_file_checked() const override;
  ui::RecoveryAmount recovery_amount() const override;
  bool delete_orig_checked() const override;
  bool delete_split_checked() const override;
  std::string source_dir() const override;
  std::string dest_dir() const override;
  std::string file_list_dir() const override;
  std::string selected_file() const override;
  void set_status(const std::string& caption) override;
  void show_progress(float fraction) override;
  void reread_lists() override;

 protected:
  // The title-bar close box ends the program without Exit's steps; during a
  // run it first asks whether to stop the run.
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void connect_handlers();
  void open_lists_on_current_directory();

  // Buttons and option buttons (main_window.cpp).
  void go();
  void size_option_clicked(QRadioButton* option);
  void split_chosen_clicked();
  void join_chosen_clicked();
  QList<QRadioButton*> size_options() const;

  // Lists (main_window_lists.cpp).
  void source_drive_changed();
  void destination_drive_changed();
  void source_directory_changed();
  void file_clicked();
  void directory_open_failed(const QString& path, int error_number);
  void show_drive_not_ready();

  // The source lists (Drive1, Dir1) and the destination lists (Drive2,
  // Dir2): the fall-back and the start-up restore work alike on either side.
  enum class Side { kSource, kDestination };
  struct SideLists {
    DriveList* drive;
    DirectoryList* directory;
    bool& falling_back;
  };
  SideLists lists_of(Side side);
  void fall_back(Side side);

  // The lists follow the disk (main_window_watch.cpp).
  void watch_the_disk();
  void watch_shown_folders();
  void reread_lists_keeping_place();

  // Start-up and settings (main_window_startup.cpp).
  void load_flags();
  void restore_directory(Side side);
  void place_on_screen();
  void centre_by_outer_size();

  // Menu and buttons (main_window_menu.cpp).
  void toggle_option(QAction* item, const char* key);
  void exit_program();
  void exit_steps();

  // A run in progress (main_window_stop.cpp): Exit, the title-bar close and
  // Escape ask whether to stop it; Yes stops it at its next yield, and the
  // ending asked for follows once the run has ended.
  enum class AfterRun { kStay, kExitSteps, kEndProcess };
  void ask_to_stop_run(AfterRun then);
  void after_run();
  void help();
  void about();

  std::unique_ptr<Dialogs> own_dialogs_;
  Dialogs& dialogs_;
  StoppableDialogs run_dialogs_;  // what a Go command is given
  FormState form_;
  DiagnosticLog log_;
  // The outer size start-up centred the window by, until its frame is known.
  // Declared before the controls: building them already sends events that
  // event() reads it in.
  std::optional<QSize> centred_outer_size_;
  Form1Controls c_;
  engine::GoCommand go_;
  std::function<void()> end_process_;
  bool run_in_progress_ = false;  // a Go command, the archiver it waits for included
  AfterRun after_run_ = AfterRun::kStay;
  QShortcut* escape_ = nullptr;            // enabled while a run is in progress
  QFileSystemWatcher* watcher_ = nullptr;  // the folders shown and the drives folder
  QTimer* reread_timer_ = nullptr;         // a burst of changes is read once

  // A fall-back runs inside the handler it rescues; a failure inside the
  // fall-back itself (drive c: not ready) must not start another one.
  bool source_falling_back_ = false;
  bool destination_falling_back_ = false;
};

// Where start-up puts the window's top-left corner: centred across the
// screen and within the upper 85 % of its height.
QPoint startup_position(const QSize& screen, const QSize& window);

}  // namespace ui
