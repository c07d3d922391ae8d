// The window program's command line: any argument turns the log on, even
// one that looks like an option of the window toolkit, and none of them
// reaches the toolkit.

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

}  // namespace
}  // namespace window_tests
