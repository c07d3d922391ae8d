// The window program's command line: "--help" and "--version" answer and
// end without a display or a file; any other argument turns the log on, even
// one that looks like an option of the window toolkit, and none of them
// reaches the toolkit.

#include "parvix_version.h"
#include "tests/support/temp_home.h"
#include "tests/window/window_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <gtest/gtest.h>

namespace window_tests {
namespace {

namespace fs = std::filesystem;

class CommandLineTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ensure_application();
  }
};

TEST_F(CommandLineTest, AnyArgumentTurnsTheLogOnAndNoneReachesTheToolkit) {
  const QStringList cases[] = {
      {"-reverse"},
      {"-style", "no-such-style"},
      {"-platform", "no-such-platform"},  // taken by the toolkit, the program would not start
      {"log"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const fs::path log = host("c:\\wparvix95.log");
    fs::remove(log);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PARVIX_HOME", QString::fromStdString(home_.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(host("c:\\").string()));
    program.start(PARVIX_BINARY_DIR "/app/parvix", arguments);
    ASSERT_TRUE(program.waitForStarted());

    // The log is made at start-up, before the box that says where it goes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fs::exists(log) || program.state() == QProcess::NotRunning; }, 20000));
    EXPECT_TRUE(fs::exists(log));
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
    EXPECT_FALSE(program.readAllStandardError().contains("no-such"));
  }
}

// No display, no PARVIX_HOME yet, a working folder of its own: the answer
// comes on standard output, the status is 0, and no file or folder is made.
TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutADisplayOrAFile) {
  const struct {
    const char* argument;
    std::string first_line;
  } cases[] = {
      {"--help", "Usage: parvix [ARGUMENT...]"},
      {"--version", std::string("parvix ") + parvix::kVersion},
  };
  const fs::path home = home_ / "not-made-yet";
  const fs::path folder = host("c:\\started-here");
  fs::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(name);
    environment.insert("PARVIX_HOME", QString::fromStdString(home.string()));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(folder.string()));
    program.start(PARVIX_BINARY_DIR "/app/parvix", {c.argument});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(out.split('\n').front().toStdString(), c.first_line);
    EXPECT_TRUE(out.endsWith('\n'));
    EXPECT_TRUE(program.readAllStandardError().isEmpty());
    EXPECT_FALSE(fs::exists(home));
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

}  // namespace
}  // namespace window_tests
