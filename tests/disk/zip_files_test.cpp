// The archive command: editing the stored command, asking for the archive's
// name, and running the archiver in the source folder.

#include "disk/archive_command.h"
#include "platform/current_dir.h"
#include "ports/form_state.h"
#include "ports/headless_window.h"
#include "settings/diagnostic_log.h"
#include "settings/settings_store.h"
#include "tests/support/box_matcher.h"
#include "tests/support/process_watch.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdio.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Box;
using testing_support::IsBox;
using testing_support::Reply;
using Args = std::vector<std::string>;

// The folder in this text is the source directory that SetUp() gives the window; the two must
// change together.
constexpr const char* kNamePrompt =
    "Ready to archive directory \"c:\\src\".  Enter new archive file to be created.";

// Most tests here store a template that names a small recording script as the archiver, run
// zip_files(), and then read back what the script was given. The script makes no archive, so a
// typed name stays free for the next case of a loop.
class ZipFilesTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    make_dir("c:\\src");
    platform::change_directory("c:\\src");
    window.source_directory = "c:\\src";
    // A marker: tests in which no archive may be taken check that this name is still there, while
    // a successful run replaces it.
    form.source_name = "previous";
    recorder_ = root_ / "record-args";
    // Records where it ran, its arguments (NUL-separated) and an inherited
    // variable.
    std::ofstream(recorder_) << "#!/bin/sh\n"
                             << "pwd > '" << (root_ / "cwd").string() << "'\n"
                             << "printf '%s\\0' \"$@\" > '" << (root_ / "argv").string() << "'\n"
                             << "printf '%s' \"$PARVIX_HOME\" > '" << (root_ / "env").string()
                             << "'\n";
    // The script needs its execute bit to be started. The stream above was a temporary, so the
    // file is already written and closed by now.
    fs::permissions(recorder_, fs::perms::owner_all);
  }

  // Writes the setting directly, without the dialog and the length check of
  // edit_archive_command().
  static void store_command(const std::string& command) {
    ui::put_setting(ui::kSettingsSection, ui::key::kArchiveCmd, command, ui::kSettingsFile);
  }
  static std::string stored_command() {
    return ui::get_setting(ui::kSettingsSection, ui::key::kArchiveCmd, ui::kSettingsFile);
  }
  // The recorder as the program a template names.
  std::string recorder() const { return recorder_.string(); }

  void zip_files() { disk::zip_files(form, window.source_dir(), dialogs, log); }

  // The file stays once the script has run, so a false result means something only in a test where
  // no earlier run succeeded.
  bool recorder_ran() const { return fs::exists(root_ / "argv"); }
  // Splitting at NUL keeps spaces and line breaks inside an argument: "my pack.zip\0.\0" gives two
  // entries, and the last NUL adds no third. A run without arguments would read as one empty
  // argument, because printf still writes its format once.
  Args recorded_args() const {
    std::ifstream in(root_ / "argv", std::ios::binary);
    Args args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
  }
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Every file anywhere under the test's folder named NAME.
  std::vector<fs::path> files_named(const std::string& name) const {
    std::vector<fs::path> found;
    // The whole tree is searched because a command run by mistake could leave its file in another
    // folder than c:\src. The iterator does not follow links to folders, so a link cannot send it
    // round in circles.
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (entry.path().filename() == name) found.push_back(entry.path());
    return found;
  }

  ui::FormState form;
  ui::HeadlessWindow window;
  testing_support::ScriptedDialogs dialogs;
  ui::DiagnosticLog log;

 private:
  fs::path recorder_;
};

// The single box must be the message and not the name prompt, so a missing command ends the run
// before the user types anything.
TEST_F(ZipFilesTest, WithoutAStoredCommandNothingIsAsked) {
  dialogs.script({Reply::ok()});
  zip_files();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, Box::Kind::kMessage);
  EXPECT_THAT(dialogs.boxes[0],
              IsBox("Go to 'settings' and define an Archive command.", 16, "Error!"));
  EXPECT_EQ(form.source_path, "");
  EXPECT_EQ(form.source_name, "previous");
}

TEST_F(ZipFilesTest, RunsTheArchiverInTheSourceFolderAndTakesTheNameAsTyped) {
  store_command(recorder() + " -r # .");
  dialogs.script({Reply::typed("a.zip")});
  zip_files();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, Box::Kind::kInput);
  EXPECT_EQ(dialogs.boxes[0].text, kNamePrompt);
  EXPECT_EQ(dialogs.boxes[0].title, "Archive Filename");
  EXPECT_EQ(dialogs.boxes[0].default_text, "");
  EXPECT_EQ(recorded_args(), (Args{"-r", "a.zip", "."}));
  // pwd ends its output with a line break, and canonical() resolves links in the host path so that
  // both sides name the folder the same way.
  EXPECT_EQ(slurp(root_ / "cwd"), fs::canonical(host("c:\\src")).string() + "\n");
  EXPECT_EQ(slurp(root_ / "env"), home_.string());
  EXPECT_EQ(form.source_path, "a.zip");
  EXPECT_EQ(form.source_name, "a.zip");
}

TEST_F(ZipFilesTest, NoNameRunsNothing) {
  store_command(recorder() + " -r # .");
  // Cancel and an empty answer count the same. Neither changes the form or runs the script, so
  // both can share one fixture.
  for (Reply reply : {Reply::cancel(), Reply::typed("")}) {
    dialogs.script({reply});
    zip_files();
    EXPECT_FALSE(recorder_ran());
    EXPECT_EQ(form.source_path, "");
    EXPECT_EQ(form.source_name, "previous");
  }
}

TEST_F(ZipFilesTest, NamesThatAreNotANewFileHereAreAskedAgain) {
  store_command(recorder() + " # .");
  // These entries cover the ways a name can be taken: a file, a folder, a link, and a name that is
  // free but for an added extension. "folder" matches the folder itself and is reported as such,
  // while "folder.tar" is free and is refused only because of "folder.tar.gz".
  write_file("c:\\src\\old.zip", "old archive");
  make_dir("c:\\src\\folder");
  write_file("c:\\src\\folder.tar.gz", "old archive");
  // The link's target does not exist, so a test that follows links would call this name free. It
  // is refused because the link itself is there.
  fs::create_symlink(root_ / "nowhere", host("c:\\src\\dangling"));
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"sub\\a.zip", "ERROR! - Please just enter a file name."},
      {"sub/a.zip", "ERROR! - Please just enter a file name."},
      {"../a.zip", "ERROR! - Please just enter a file name."},
      {"old.zip", "File 'old.zip' already exists."},
      {"folder", "File 'folder' already exists."},
      {"dangling", "File 'dangling' already exists."},
      {"..", "File '..' already exists."},
      // An archiver that adds its own extension would update these.
      {"old", "File 'old.zip' already exists."},
      {"folder.tar", "File 'folder.tar.gz' already exists."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes add up over calls, so a fresh object keeps the count of three below to this case.
    dialogs = {};
    // The replies are used in order: the refused name, OK on the refusal, then a free name at the
    // second prompt.
    dialogs.script({Reply::typed(c.name), Reply::ok(), Reply::typed("new.zip")});
    zip_files();
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_THAT(dialogs.boxes[1], IsBox(c.refusal, 16, "Parvix for Win95"));
    EXPECT_EQ(dialogs.boxes[2].text, kNamePrompt);
    EXPECT_EQ(recorded_args(), (Args{"new.zip", "."}));
    EXPECT_EQ(form.source_path, "new.zip");
  }
  EXPECT_EQ(read_file("c:\\src\\old.zip"), "old archive");
}

// Cancel still works at the repeated prompt; a refusal does not trap the user in the loop.
TEST_F(ZipFilesTest, ARefusedNameThenCancelRunsNothing) {
  store_command(recorder() + " # .");
  dialogs.script({Reply::typed("a\\b"), Reply::ok(), Reply::cancel()});
  zip_files();
  EXPECT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_FALSE(recorder_ran());
  EXPECT_EQ(form.source_path, "");
}

TEST_F(ZipFilesTest, TheLogShowsTheNameAndTheExactCommandLine) {
  store_command(recorder() + " -r # .");
  for (std::int16_t logging : {std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(logging);
    log.open("c:\\wparvix95.log");
    form.logging = logging;
    dialogs.script({Reply::typed("my pack.zip")});
    zip_files();
    log.close();
    // The name goes into the logged line with a space on each side, so "-r # ." becomes "-r  my
    // pack.zip  ." with doubled spaces. With logging at 0 nothing is written, even though the log
    // is open.
    const std::string expected =
        logging ? "Archive file entered is: my pack.zip\r\nRunning: " + recorder() +
                      " -r  my pack.zip  .\r\n"
                : "";
    EXPECT_EQ(read_file("c:\\wparvix95.log"), expected);
  }
}

TEST_F(ZipFilesTest, ATemplateThatCannotRunIsRefusedBeforeTheNameIsAsked) {
  const std::string operators =
      ", which is refused: it is run without a shell, so ; | & < > ( ) { } and line breaks may "
      "not stand outside quotes.";
  const std::string substitution =
      ", which is refused: no command is run from inside it ($( ) or back quotes).";
  // Operators count only outside quotes: in the row with two bars, '|' is quoted and passes, and
  // the later bare one causes the refusal. Substitution is refused inside double quotes as well,
  // since a shell would still carry it out there.
  const struct {
    std::string command, refusal;
  } cases[] = {
      {" -r # $(touch pwned)", "The Archive command holds \"$(\"" + substitution},
      {" -r # \"`touch pwned`\"", "The Archive command holds \"`\"" + substitution},
      {" -r # . ; touch pwned", "The Archive command holds \";\"" + operators},
      {" -r '|' # . | touch pwned", "The Archive command holds \"|\"" + operators},
      {" -r # . > pwned", "The Archive command holds \">\"" + operators},
      {" \"#\" .", "The Archive command cannot be read: a quote or a brace is not closed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    store_command(recorder() + c.command);
    dialogs.boxes.clear();
    log.open("c:\\wparvix95.log");
    form.logging = 1;
    dialogs.script({Reply::ok()});

    zip_files();

    log.close();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_THAT(dialogs.boxes[0], IsBox(c.refusal, 16, "Error!"));
    // The log repeats the words of the box. The exact match also needs log.open() to start the
    // file afresh for each case, or earlier lines would still be in it.
    EXPECT_EQ(read_file("c:\\wparvix95.log"), c.refusal + "\r\n");
    EXPECT_FALSE(recorder_ran());
    EXPECT_EQ(form.source_path, "");
  }
  EXPECT_TRUE(files_named("pwned").empty());
}

TEST_F(ZipFilesTest, ShellTextInTheNameIsNeverRun) {
  store_command(recorder() + " -r # .");
  // Each name must reach the archiver as one unchanged argument: "x && touch pwned" stays a single
  // entry, the quotes in "'; touch pwned; '" are kept, and "*" is not expanded. None holds a slash
  // or backslash, which would be refused earlier.
  const char* names[] = {"x; touch pwned",   "$(touch pwned)",    "`touch pwned`",
                         "x && touch pwned", "'; touch pwned; '", "*"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    dialogs.script({Reply::typed(name)});
    zip_files();
    EXPECT_EQ(recorded_args(), (Args{"-r", name, "."}));
    EXPECT_EQ(form.source_path, name);
  }
  EXPECT_TRUE(files_named("pwned").empty());
}

// (A template whose words are refused says so before the name is asked.)
TEST_F(ZipFilesTest, ACommandThatCannotStartLeavesTheNameForTheSplitToProbe) {
  // Only one reply is scripted, as no box follows the failed start. The name is taken all the
  // same, unlike after an archiver that starts and ends with a non-zero status.
  store_command("parvix-no-such-archiver # .");
  dialogs.script({Reply::typed("a.zip")});
  zip_files();
  EXPECT_EQ(form.source_path, "a.zip");
  EXPECT_EQ(form.source_name, "a.zip");
}

// Real archivers from the search path, over a small source folder.
TEST_F(ZipFilesTest, RealArchiversPackTheSourceFolder) {
  write_file("c:\\src\\a.txt", "alpha");
  write_file("c:\\src\\sub\\b.txt", "beta");
  const struct {
    const char* command;
    const char* name;
    const char* list;    // with the archive's path: lists its entries
    const char* filter;  // keeps one entry a line
  } cases[] = {
      {"zip -q -r # .", "pack.zip", "zip -sf", "| sed -n 's/^  //p'"},
      {"zip -q -r # .", "my pack.zip", "zip -sf", "| sed -n 's/^  //p'"},
      {"tar -cf # *", "pack.tar", "tar -tf", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_command(c.command);
    dialogs.script({Reply::typed(c.name)});
    zip_files();
    const fs::path archive = host(std::string("c:\\src\\") + c.name);
    ASSERT_TRUE(fs::is_regular_file(archive));
    // The single quotes hold a path with a space, such as "my pack.zip", together. Sorting makes
    // the entries comparable, as zip and tar may list them in different orders.
    const std::string list_command =
        std::string(c.list) + " '" + archive.string() + "' " + c.filter + " | sort";
    FILE* pipe = popen(list_command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string entries;
    for (char buffer[256]; fgets(buffer, sizeof buffer, pipe);) entries += buffer;
    // This is the status of sort, the last command of the pipe. A failed listing shows up in the
    // entries compared below, not here.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(entries, "a.txt\nsub/\nsub/b.txt\n");
    // Left in place, pack.zip would be packed into the next case's archive as an extra entry.
    fs::remove(archive);
  }
}

// A name is refused only when an existing one equals it or continues it with a dot. "back" is
// followed by "u" in "backup.zip" and "backup.o" by "l" in "backup.old.zip", so both are free;
// "backup.zip.new" is longer than either file.
TEST_F(ZipFilesTest, NamesThatOnlyBeginLikeAnExistingFileAreTaken) {
  store_command(recorder() + " # .");
  write_file("c:\\src\\backup.zip", "old archive");
  write_file("c:\\src\\backup.old.zip", "older archive");
  for (const char* name : {"back", "backup.zip.new", "backup.o"}) {
    SCOPED_TRACE(name);
    dialogs = {};
    dialogs.script({Reply::typed(name)});
    zip_files();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(form.source_path, name);
  }
}

// A glob's match that begins with "-" reaches the archiver as "./-...": a
// file name is never an option. What the user typed stays as typed.
TEST_F(ZipFilesTest, GlobMatchesNeverBecomeOptions) {
  for (const char* name :
       {"--checkpoint=1", "--checkpoint-action=exec=sh pwn.sh", "-r", "plain.txt", "pwn.sh"})
    write_file(std::string("c:\\src\\") + name, "mine");
  // Matches are expected in byte order, where "-" comes before "=", so "--checkpoint-action..."
  // stands ahead of "--checkpoint=1".
  const std::string hostile_first = "./--checkpoint-action=exec=sh pwn.sh";
  // Only words that a pattern has produced get the "./" prefix. Quoting just the dash, as in "-"*,
  // changes nothing, and "./-*" is not prefixed twice. A fully quoted '-*' is no pattern and stays
  // literal, "-z*" matches nothing and is passed on as it stands, and "-r" was typed as an option
  // and remains one.
  const struct {
    const char* words;  // the template after "#"
    Args args;          // what follows the name
  } cases[] = {
      {"*", {hostile_first, "./--checkpoint=1", "./-r", "plain.txt", "pwn.sh"}},
      {"-*", {hostile_first, "./--checkpoint=1", "./-r"}},
      {"\"-\"*", {hostile_first, "./--checkpoint=1", "./-r"}},
      {"./-*", {hostile_first, "./--checkpoint=1", "./-r"}},
      {"-r *.txt", {"-r", "plain.txt"}},
      {"'-*'", {"-*"}},
      {"-z*", {"-z*"}},
      {"-[r]", {"./-r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    store_command(recorder() + " # " + c.words);
    dialogs = {};
    dialogs.script({Reply::typed("pack.tar")});
    zip_files();
    Args expected{"pack.tar"};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(recorded_args(), expected);
  }
  // The prefix belongs to the arguments alone: the files keep their names, and the folder holds
  // nothing new because the script makes no archive.
  EXPECT_EQ(list_dir("c:\\src"),
            (std::vector<std::string>{"--checkpoint-action=exec=sh pwn.sh", "--checkpoint=1", "-r",
                                      "plain.txt", "pwn.sh"}));
}

TEST_F(ZipFilesTest, RealTarRunsNoCommandHiddenInAFileName) {
  // Passed as bare words, these two names are GNU tar options that together make it run "sh
  // pwn.sh", which would create "pwned". Its path is absolute, so the check finds it wherever tar
  // ran.
  write_file("c:\\src\\--checkpoint=1", "");
  write_file("c:\\src\\--checkpoint-action=exec=sh pwn.sh", "");
  write_file("c:\\src\\pwn.sh", "touch '" + (root_ / "pwned").string() + "'\n");
  const auto before = list_dir("c:\\src");
  store_command("tar -cf # *");
  dialogs.script({Reply::typed("pack.tar")});
  zip_files();
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
  EXPECT_EQ(form.source_path, "pack.tar");
  FILE* pipe = popen(("tar -tf '" + host("c:\\src\\pack.tar").string() + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string entries;
  for (char buffer[256]; fgets(buffer, sizeof buffer, pipe);) entries += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  // The "./" is stored in the archive's member names too. The listing is not sorted here, so the
  // order is that of the expanded pattern.
  EXPECT_EQ(entries, "./--checkpoint-action=exec=sh pwn.sh\n./--checkpoint=1\npwn.sh\n");
  auto after = list_dir("c:\\src");
  // The new archive is the one permitted difference; without it the folder must list exactly as
  // before.
  std::erase(after, "pack.tar");
  EXPECT_EQ(after, before);
}

// zip completes "backup" to "backup.zip": typing the bare name must not let
// it update the archive that is already there.
TEST_F(ZipFilesTest, RealZipNeverUpdatesAnArchiveThatIsThere) {
  write_file("c:\\src\\a.txt", "alpha");
  store_command("zip -q -r # .");
  dialogs.script({Reply::typed("backup.zip")});
  zip_files();
  const std::string old_archive = read_file("c:\\src\\backup.zip");
  ASSERT_FALSE(old_archive.empty());
  // Adds something for zip to pack, so that an update of the old archive would change its bytes
  // and be noticed below.
  write_random_file("c:\\src\\big.bin", 100000);
  dialogs = {};
  dialogs.script({Reply::typed("backup"), Reply::ok(), Reply::cancel()});
  // The first run left "backup.zip" here; cleared, the field shows at the end whether the second
  // run took a name.
  form.source_path.clear();
  zip_files();
  EXPECT_EQ(dialogs.texts()[1], "File 'backup.zip' already exists.");
  EXPECT_EQ(read_file("c:\\src\\backup.zip"), old_archive);
  EXPECT_EQ(form.source_path, "");
}

// An archiver that fails is not taken for one that made an archive.
TEST_F(ZipFilesTest, ANonZeroExitStatusStopsWithABoxAndALogLine) {
  write_file("c:\\src\\payload.bin", "payload");
  // tar reports 2 for the missing file although it may still write the archive, so a file on disk
  // does not prove success. A process ended by a signal counts as 128 plus the signal's number:
  // kill -9 gives 128 + 9 = 137.
  const struct {
    const char* command;
    int status;
  } cases[] = {
      {"tar -cf # payload.bin missing-file", 2},
      {"sh -c 'exit 1' #", 1},
      {"sh -c 'kill -9 $$' #", 137},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    store_command(c.command);
    dialogs = {};
    form.source_path.clear();
    log.open("c:\\wparvix95.log");
    form.logging = 1;
    dialogs.script({Reply::typed("pack.tar"), Reply::ok()});
    zip_files();
    log.close();
    const std::string status = std::to_string(c.status);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_THAT(dialogs.boxes[1],
                IsBox("The archive command for 'pack.tar' ended with exit status " + status +
                          ". Nothing was split.",
                      16, "Error!"));
    EXPECT_NE(
        read_file("c:\\wparvix95.log").find("Archive command exit status: " + status + "\r\n"),
        std::string::npos);
    EXPECT_EQ(form.source_path, "");
    EXPECT_EQ(form.source_name, "previous");
    // tar can leave this file behind, and the next case types the same name, which would then be
    // refused as existing. Removing a file that is not there is no error.
    fs::remove(host("c:\\src\\pack.tar"));
  }
  EXPECT_EQ(read_file("c:\\src\\payload.bin"), "payload");
}

// The window gets its turns while the archiver runs; a stop asked for in one
// ends the archiver and everything it started, and nothing is taken.
TEST_F(ZipFilesTest, AStopEndsTheArchiversWholeGroup) {
  testing_support::StoppableArchiver archiver(root_);
  store_command(archiver.command());
  // Runs at each turn the window gets while the archiver is busy. It is given the dialogs' stop
  // flag, so the request comes from inside a turn, as a user's would.
  dialogs.on_yield = [&] { archiver.catch_at_turn(dialogs.stop); };
  log.open("c:\\wparvix95.log");
  form.logging = 1;
  dialogs.script({Reply::typed("pack.zip")});
  zip_files();
  log.close();
  // Both processes must have been caught before the stop, or the checks below would have nothing
  // to look at. The sleeper is checked as well as the shell, since ending only the shell could
  // leave its child running.
  ASSERT_TRUE(archiver.shell && archiver.sleeper);
  EXPECT_TRUE(archiver.shell->ended_within(testing_support::kEventLimit));
  EXPECT_TRUE(archiver.sleeper->ended_within(testing_support::kEventLimit));
  // Only the name prompt was shown: a requested stop brings up no exit status box.
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(form.source_path, "");
  EXPECT_NE(read_file("c:\\wparvix95.log").find("Archive command stopped.\r\n"), std::string::npos);
}

// The settings file keeps 127 characters: a longer command would run cut.
TEST_F(ZipFilesTest, ACommandLongerThanTheStoreKeepsIsRefused) {
  // "tar -cf # " is 10 characters, so 117 more make exactly 127, the longest command accepted; one
  // more makes 128.
  const std::string fits = "tar -cf # " + std::string(117, 'x');
  const std::string too_long = fits + "y";
  const std::string cut_meaning =
      "tar -cf # "
      "--exclude-from=/home/user/a-very-long-path/to/the/exclusions/of/this/project/x.txt "
      "data/* notes/* more/* more2/* -x private/*";
  store_command("zip -r # .");
  const struct {
    std::string answer;
    std::size_t length;
  } refused[] = {{too_long, 128}, {cut_meaning, cut_meaning.size()}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.length);
    dialogs = {};
    // The cancel answers the prompt that comes back after the refusal, so the command stored above
    // must survive both.
    dialogs.script({Reply::typed(c.answer), Reply::ok(), Reply::cancel()});
    disk::edit_archive_command(dialogs);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_THAT(dialogs.boxes[1],
                IsBox("The archive command can be at most 127 characters long; this one has " +
                          std::to_string(c.length) + ". Nothing was stored.",
                      16, "Archive Command"));
    EXPECT_EQ(dialogs.boxes[2].default_text, c.answer);  // asked again, to be shortened
    EXPECT_EQ(stored_command(), "zip -r # .");
  }
  dialogs = {};
  dialogs.script({Reply::typed(too_long), Reply::ok(), Reply::typed(fits)});
  disk::edit_archive_command(dialogs);
  EXPECT_EQ(stored_command(), fits);
}

TEST_F(ZipFilesTest, EditingShowsTheStoredCommandAndAnEmptyAnswerKeepsIt) {
  const struct {
    const char* stored;  // "" when none is stored
    const char* answer;
    const char* kept;
  } cases[] = {
      {"", "zip -r # .", "zip -r # ."},
      {"zip -r # .", "tar -cf # *", "tar -cf # *"},
      {"tar -cf # *", "", "tar -cf # *"},
  };
  // The rows run in order on one settings file. The first finds nothing stored, because an empty
  // entry skips store_command(), and the last shows that an empty answer does not erase the
  // command.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    if (*c.stored) store_command(c.stored);
    dialogs = {};
    dialogs.script({Reply::typed(c.answer)});
    disk::edit_archive_command(dialogs);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "Enter in the Archive command. ('#' = new filename) (example: 'pkzip.exe -rp # "
              "*.*')");
    EXPECT_EQ(dialogs.boxes[0].title, "Archive Command");
    EXPECT_EQ(dialogs.boxes[0].default_text, c.stored);
    EXPECT_EQ(stored_command(), c.kept);
  }
}

}  // namespace
