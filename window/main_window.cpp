/*
 * Builds the main window, connects its controls to their handlers and serves as the port through
 * which a Go run reads the user's choices and reports back. The port methods read the widgets at
 * the moment they are asked, so they give what the controls hold then. go runs the operation
 * inside its own call, and events can be handled while that run yields; run_in_progress_ keeps a
 * second run from starting. An ending asked for meanwhile waits until the run has returned, when
 * after_run deals with it.
 */
#include "window/main_window.h"

#include "disk/archive_command.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/errors.h"
#include "settings/recovery_setting.h"
#include "settings/settings_store.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/progress_box.h"
#include "window/qt_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <cstdlib>

namespace ui {
namespace {

// Ends the process at once, wherever it stands: the open files are closed
// (their buffered bytes written), no handler and no operation runs on.
void end_process_now() {
  // A failed close is dropped so that the process still ends.
  try {
    platform::channels().close_all();
  } catch (const platform::Error&) {
  }
  // This runs no destructors and no atexit handlers, which is why the channels are closed by hand
  // first.
  std::_Exit(0);
}

}  // namespace

// Members are initialised in the order the header declares them, so own_dialogs_ is filled before
// dialogs_ may refer to it, and everything go_ is given exists before go_ does. Keep that order
// when adding members.
Form1::Form1(Dialogs* dialogs)
    : own_dialogs_(dialogs ? nullptr : std::make_unique<QtDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *own_dialogs_),
      run_dialogs_(dialogs_),
      c_(build_form1(*this)),
      go_(engine::Services{form_, *this, run_dialogs_, log_}),
      end_process_(end_process_now) {
  // Comes before the handlers are connected: set_path emits pathChanged, which would otherwise
  // call source_directory_changed during construction.
  open_lists_on_current_directory();
  connect_handlers();
  watch_the_disk();
}

Form1::~Form1() = default;

// The lists open where the program was started, as classic lists do;
// no change handler runs for that.
void Form1::open_lists_on_current_directory() {
  try {
    const std::string here = platform::current_directory();
    c_.Dir1->set_path(here);
    c_.Dir2->set_path(here);
    c_.File1->set_directory(here);
  } catch (const platform::Error&) {
    // The start folder cannot be read: the lists stay empty until a choice.
  }
}

void Form1::connect_handlers() {
  // clicked is not emitted when code calls setChecked, so checking an option from code runs none
  // of these handlers.
  for (QRadioButton* option : size_options())
    connect(option, &QRadioButton::clicked, this, [this, option] { size_option_clicked(option); });
  connect(c_.Option5, &QRadioButton::clicked, this, &Form1::split_chosen_clicked);
  connect(c_.Option6, &QRadioButton::clicked, this, &Form1::join_chosen_clicked);

  connect(c_.Drive1, &DriveList::driveChanged, this, &Form1::source_drive_changed);
  connect(c_.Drive2, &DriveList::driveChanged, this, &Form1::destination_drive_changed);
  connect(c_.Dir1, &DirectoryList::pathChanged, this, &Form1::source_directory_changed);
  connect(c_.Dir1, &DirectoryList::openFailed, this, &Form1::directory_open_failed);
  connect(c_.Dir2, &DirectoryList::openFailed, this, &Form1::directory_open_failed);
  connect(c_.File1, &FileList::fileClicked, this, &Form1::file_clicked);

  connect(c_.Command2, &QPushButton::clicked, this, &Form1::go);
  connect(c_.Command1, &QPushButton::clicked, this, &Form1::exit_program);
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // go turns it on for the length of a run; at other times Escape asks nothing.
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, [this] { ask_to_stop_run(AfterRun::kStay); });

  connect(c_.delete_orig, &QAction::triggered, this,
          [this] { toggle_option(c_.delete_orig, key::kDelOrig); });
  connect(c_.delete_split, &QAction::triggered, this,
          [this] { toggle_option(c_.delete_split, key::kDelSplit); });
  connect(c_.raw_split, &QAction::triggered, this,
          [this] { toggle_option(c_.raw_split, key::kRawSplit); });
  connect(c_.checksum_file, &QAction::triggered, this,
          [this] { toggle_option(c_.checksum_file, key::kChecksumFile); });
  connect(c_.recovery, &QAction::triggered, this, [this] { ui::edit_recovery_percent(dialogs_); });
  connect(c_.archive_cmd, &QAction::triggered, this,
          [this] { disk::edit_archive_command(dialogs_); });
  connect(c_.help, &QAction::triggered, this, &Form1::help);
  connect(c_.about, &QAction::triggered, this, &Form1::about);
}

void Form1::go() {
  // A press of "&Go!" while a run yields starts nothing.
  if (run_in_progress_) return;
  run_in_progress_ = true;
  // A stop request or an ending left over from an earlier run must not act on this one.
  run_dialogs_.clear_stop_request();
  after_run_ = AfterRun::kStay;
  escape_->setEnabled(true);
  try {
    go_.run();
  } catch (const platform::Error& error) {
    // The operation reports its own failures; these only keep a stray one
    // from ending the program.
    dialogs_.message_box(platform::error_box_text(error), style::kCritical, std::string("ERROR!"));
  } catch (const std::exception& error) {
    dialogs_.message_box(error.what(), style::kCritical, std::string("ERROR!"));
  }
  // Reached after a caught error as well. The run is marked as over before after_run is called, so
  // whatever that starts no longer sees a run in progress.
  escape_->setEnabled(false);
  run_in_progress_ = false;
  after_run();
}

// In the order the split looks at them.
QList<QRadioButton*> Form1::size_options() const {
  // size_option pairs this list with kInOrder by position, so a change of order here needs the
  // same change there.
  return {c_.Option7, c_.Option11, c_.Option1, c_.Option9,
          c_.Option2, c_.Option8,  c_.Option3, c_.Option4};
}

void Form1::size_option_clicked(QRadioButton* option) {
  // Only the options that size_option reports as kMeg and kKb use a typed size; the others stand
  // for a fixed one.
  c_.size->setEnabled(option == c_.Option11 || option == c_.Option7);
}

void Form1::split_chosen_clicked() {
  for (QRadioButton* option : {c_.Option1, c_.Option2, c_.Option3, c_.Option4, c_.Option8,
                               c_.Option9, c_.Option7, c_.Option11})
    option->setEnabled(true);
  c_.File1->set_pattern("*.*");
  c_.size->setEnabled(false);
}

void Form1::join_chosen_clicked() {
  // The split sizes mean nothing to a join.
  for (QRadioButton* option : size_options()) option->setEnabled(false);
  // The pattern also filters the selection: a selected "data.001" stays selected, while a selected
  // "data.zip" drops out of the list.
  c_.File1->set_pattern("*.001");  // the first split file of each set
  c_.size->setEnabled(false);
}

bool Form1::split_chosen() const {
  return c_.Option5->isChecked();
}
bool Form1::join_chosen() const {
  return c_.Option6->isChecked();
}

SizeOption Form1::size_option() const {
  static constexpr SizeOption kInOrder[] = {SizeOption::kMeg,  SizeOption::kKb,   SizeOption::k288M,
                                            SizeOption::k17M,  SizeOption::k144M, SizeOption::k12M,
                                            SizeOption::k720K, SizeOption::k360K};
  const auto options = size_options();
  // Option2 stands at index 4, for example, and so gives k144M, which is also the answer when no
  // option is checked.
  for (int i = 0; i < options.size(); ++i)
    if (options[i]->isChecked()) return kInOrder[i];
  return SizeOption::k144M;
}

std::string Form1::size_text() const {
  return c_.size->text().toStdString();
}
bool Form1::raw_split_checked() const {
  return c_.raw_split->isChecked();
}
bool Form1::delete_orig_checked() const {
  return c_.delete_orig->isChecked();
}
bool Form1::delete_split_checked() const {
  return c_.delete_split->isChecked();
}
bool Form1::checksum_file_checked() const {
  return c_.checksum_file->isChecked();
}
ui::RecoveryAmount Form1::recovery_amount() const {
  // Comes from the saved setting at each call, not from a control of this window.
  return ui::RecoveryAmount{ui::saved_recovery_percent(), true};
}
std::string Form1::source_dir() const {
  return c_.Dir1->path();
}
std::string Form1::dest_dir() const {
  return c_.Dir2->path();
}
std::string Form1::file_list_dir() const {
  return c_.File1->directory();
}
std::string Form1::selected_file() const {
  return c_.File1->selected_name();
}

void Form1::set_status(const std::string& caption) {
  // setText only schedules a paint, which would wait for the event loop; repaint draws the caption
  // at once.
  c_.Label6->setText(QString::fromStdString(caption));
  c_.Label6->repaint();  // an operation yields only every second block
}

void Form1::show_progress(float fraction) {
  // The qualifier is needed: the plain name would find this member, which hides the free function.
  ui::show_progress(*c_.picStatus, fraction, true);
}

void Form1::reread_lists() {
  // refresh emits no pathChanged, so File1 needs its own call. Each refresh returns false instead
  // of throwing a platform::Error, so a folder that has gone does not keep the other lists from
  // being read. File1 ends up with nothing selected.
  c_.Dir1->refresh();
  c_.File1->refresh();
  c_.Dir2->refresh();
}

}  // namespace ui
