#pragma once
// The real window, offscreen, over a temporary PARVIX_HOME (c: is a fresh
// folder and the program starts in c:\). Its boxes go to scripted dialogs,
// and Exit's last step only counts the call.
//
//   store(ui::key::kSrcDir, "c:\\data");
//   start();
//   click_file("setup.exe");

#include "platform/disk_free.h"
#include "settings/settings_store.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace window_tests {

using testing_support::Reply;

// gtest_main gives no QApplication: the first test makes one for the run.
inline void ensure_application() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_window";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Runs ACT on the next modal box as soon as it is open (the box's exec()
// blocks the test until ACT answers it).
inline void when_box_opens(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    poll->stop();
    poll->deleteLater();
    act(box);
  });
  poll->start(5);
}

class WindowTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ensure_application();
  }

  void TearDown() override {
    window.reset();
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    TempHome::TearDown();
  }

  // The settings name c:\src and c:\dest as the two folders, which exist,
  // and every drive has room to spare.
  void use_src_and_dest_folders() {
    make_dir("c:\\src");
    make_dir("c:\\dest");
    store(ui::key::kSrcDir, "c:\\src");
    store(ui::key::kDestDir, "c:\\dest");
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
  }

  // Builds the window, runs start-up and shows it.
  ui::Form1& start(const std::vector<std::string>& arguments = {}) {
    window = std::make_unique<ui::Form1>(&dialogs);
    window->set_end_process([this] { ++ends; });
    window->load(arguments);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  const ui::Form1Controls& c() const { return window->controls(); }
  const ui::FormState& form() const { return window->state(); }

  static void store(const char* key, const std::string& value) {
    ui::put_setting(ui::kSettingsSection, key, value, ui::kSettingsFile);
  }
  static std::string stored(const char* key) {
    return ui::get_setting(ui::kSettingsSection, key, ui::kSettingsFile);
  }

  // A click on the option button's round indicator.
  static void click_option(QRadioButton* option) {
    QStyleOptionButton look;
    look.initFrom(option);
    const QRect indicator =
        option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &look, option);
    QTest::mouseClick(option, Qt::LeftButton, {}, indicator.center());
  }

  void click_file(const std::string& name) {
    const auto found = c().File1->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name << " is not listed";
    const QRect line = c().File1->visualItemRect(found.front());
    QTest::mouseClick(c().File1->viewport(), Qt::LeftButton, {}, line.center());
  }

  std::vector<std::string> listed_files() const {
    std::vector<std::string> names;
    for (int row = 0; row < c().File1->count(); ++row)
      names.push_back(c().File1->item(row)->text().toStdString());
    return names;
  }

  // A double-click on the line of LIST that reads CAPTION.
  static void open_folder(ui::DirectoryList* list, const std::string& caption) {
    const auto found =
        list->findItems(QString::fromStdString(caption), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << caption << " is not listed";
    const QRect line = list->visualItemRect(found.front());
    // As a real double-click arrives: press, release, double-click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, line.center());
  }

  // Chooses a drive as the user does: opens the list and clicks its line.
  static void choose_drive(ui::DriveList* list, char letter) {
    const int row = list->findData(static_cast<int>(letter));
    ASSERT_GE(row, 0) << letter << ": is not listed";
    list->showPopup();
    QAbstractItemView* lines = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lines->window()));
    const QRect line = lines->visualRect(lines->model()->index(row, 0));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_FALSE(lines->window()->isVisible());
  }

  std::string label_text(QLabel* label) const { return label->text().toStdString(); }

  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Form1> window;
  int ends = 0;  // calls of the "end the process" step
};

}  // namespace window_tests
