// Reading and editing private-profile texts: the reader's results, the
// in-place edit, and that an edit always lands where the reader looks.

#include "settings/ini_edit.h"
#include "settings/ini_read.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace {

using ui::ini::read_value;
using ui::ini::write_value;
using namespace std::string_literals;

// Runs the profile reader and editor on texts held in memory, with no file and no state shared
// between rows. Two tables drive the parameterised tests: a reading row pairs a text with the
// value expected from it, an editing row holds the whole text before and after one write. The last
// test joins both functions: it builds random texts, writes one key, then reads that key and a
// second one back. The editor has to find sections and entries by the reader's rules, or a stored
// value would be lost to later reads.
struct ReadCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique and free of blanks.
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  // nullopt means that the key was not found; an entry with nothing after its equals sign gives an
  // empty string instead, and the two do not compare equal.
  std::optional<std::string> expected;
};

// GoogleTest finds this overload by argument lookup in the type's namespace and prints the row's
// name in place of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadValue, GivesWhatTheProfileReaderGives) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(read_value(c.text, c.section, c.key), c.expected);
}

// Blanks around a value go first, then one matching pair of quotes, so blanks inside the quotes
// stay and a lone quote is kept as text. A header without its closing bracket still ends the
// section before it: in "[Settings]", "[Other", "raw split=True" the key is out of reach. Entries
// above the first header belong to the section with the empty name. The row with a NUL needs the s
// suffix: without it the string would end at the NUL, and the key after it would never reach the
// reader. The long row expects all 70003 characters back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadValue,
    ::testing::Values(
        ReadCase{"plain", "[Settings]\r\nraw split=True\r\n", "Settings", "raw split", "True"},
        ReadCase{"letter_case_ignored", "[SETTINGS]\nRaw Split=True\n", "Settings", "raw split",
                 "True"},
        ReadCase{"blanks_trimmed", "  [ Settings ]\n\t raw split \t=   True  \r\n", "Settings",
                 "raw split", "True"},
        ReadCase{"double_quotes_removed", "[Settings]\narchive cmd=\"zip -r #\"\n", "Settings",
                 "archive cmd", "zip -r #"},
        ReadCase{"single_quotes_removed", "[Settings]\narchive cmd='zip #'\n", "Settings",
                 "archive cmd", "zip #"},
        ReadCase{"unpaired_quote_kept", "[Settings]\narchive cmd=\"c:\\zip.exe\" #\n", "Settings",
                 "archive cmd", "\"c:\\zip.exe\" #"},
        ReadCase{"equals_in_value", "[Settings]\narchive cmd=zip a=b #\n", "Settings",
                 "archive cmd", "zip a=b #"},
        ReadCase{"semicolon_in_value_kept", "[Settings]\nraw split=True ; note\n", "Settings",
                 "raw split", "True ; note"},
        ReadCase{"first_of_repeated_keys", "[Settings]\nraw split=True\nRAW SPLIT=False\n",
                 "Settings", "raw split", "True"},
        ReadCase{"empty_value_is_present", "[Settings]\nraw split=\n", "Settings", "raw split", ""},
        ReadCase{"missing_key", "[Settings]\ndel orig=True\n", "Settings", "raw split",
                 std::nullopt},
        ReadCase{"missing_section", "[Other]\nraw split=True\n", "Settings", "raw split",
                 std::nullopt},
        ReadCase{"key_of_the_next_section", "[Settings]\n[Other]\nraw split=True\n", "Settings",
                 "raw split", std::nullopt},
        ReadCase{"comment_lines", "[Settings]\n;raw split=True\n  # raw split=True\n", "Settings",
                 "raw split", std::nullopt},
        ReadCase{"garbage_lines_skipped",
                 "\x01\x02 junk\n[Settings]\nno equals here\n=nokey\nraw split=True\n", "Settings",
                 "raw split", "True"},
        ReadCase{"keys_after_a_header_without_bracket_unreachable",
                 "[Settings]\n[Other\nraw split=True\n", "Settings", "raw split", std::nullopt},
        ReadCase{"next_whole_header_reachable_again", "[Oops\n[Settings]\nraw split=True\n",
                 "Settings", "raw split", "True"},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF[Settings]\nraw split=True\n", "Settings",
                 "raw split", "True"},
        ReadCase{"nothing_after_nul", "[Settings]\0\nraw split=True\n"s, "Settings", "raw split",
                 std::nullopt},
        ReadCase{"code_page_bytes_kept", "[Settings]\nsrc dir=c:\\caf\xE9\n", "Settings", "src dir",
                 "c:\\caf\xE9"},
        ReadCase{"bare_cr_line_ends", "[Settings]\rdel orig=False\rraw split=True\r", "Settings",
                 "raw split", "True"},
        ReadCase{"no_final_line_end", "[Settings]\r\nraw split=True", "Settings", "raw split",
                 "True"},
        ReadCase{"blank_lines_anywhere", "\r\n\n[Settings]\r\n\r\n \t\r\n\nraw split=True\n\n",
                 "Settings", "raw split", "True"},
        ReadCase{"text_after_header_ignored", "[Settings] ; note\nraw split=True\n", "Settings",
                 "raw split", "True"},
        ReadCase{"commented_header_opens_nothing", "[Other]\n;[Settings]\nraw split=True\n",
                 "Settings", "raw split", std::nullopt},
        ReadCase{"header_name_on_the_next_line", "[\r\n Settings]\r\nraw split=True\r\n",
                 "Settings", "raw split", "True"},
        ReadCase{"repeated_section_continues_it",
                 "[Settings]\ndel orig=True\n[Other]\nraw split=no\n[SETTINGS]\nraw split=True\n",
                 "Settings", "raw split", "True"},
        ReadCase{"first_key_across_repeated_sections",
                 "[Settings]\nraw split=A\n[Other]\n[settings]\nraw split=B\n", "Settings",
                 "raw split", "A"},
        ReadCase{"key_before_any_section_is_in_none", "raw split=True\n[Settings]\n", "Settings",
                 "raw split", std::nullopt},
        ReadCase{"key_before_any_section_in_the_nameless_one", "raw split=True\n[Settings]\n", "",
                 "raw split", "True"},
        ReadCase{"blanks_inside_quotes_kept", "[Settings]\narchive cmd=\" zip # \"\n", "Settings",
                 "archive cmd", " zip # "},
        ReadCase{"lone_quote_kept", "[Settings]\narchive cmd=\"\n", "Settings", "archive cmd",
                 "\""},
        ReadCase{"no_multi_line_values", "[Settings]\narchive cmd=<<<END\nzip\nEND\n", "Settings",
                 "archive cmd", "<<<END"},
        ReadCase{"over_long_line_read_whole",
                 "[Settings]\nsrc dir=c:\\" + std::string(70000, 'x') + "\nraw split=True\n",
                 "Settings", "src dir", "c:\\" + std::string(70000, 'x')},
        ReadCase{"empty_text", "", "Settings", "raw split", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

struct EditCase {
  // Names the test as in the reading table, under the same limits on its characters.
  const char* name;
  std::string before;
  std::string key;
  std::string value;
  std::string after;
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteValue : public ::testing::TestWithParam<EditCase> {};

// The whole text is compared, so a change to any byte outside the entry fails the row, as does a
// line end of the wrong kind. The section is the same in all rows; they vary the key, the value
// and the text around them.
TEST_P(WriteValue, ChangesOnlyTheEntry) {
  const EditCase& c = GetParam();
  EXPECT_EQ(write_value(c.before, "Settings", c.key, c.value), c.after);
}

// Added lines copy the line end already in the text, and an empty text gets CR LF. A replaced
// value runs to the end of its line, so "False  ; old" goes as a whole while the blanks around the
// equals sign stay. A new key follows the section's last real entry, or its header if there is
// none: "no equals" and "=x" do not count, so the key lands above them. A new section goes before
// a NUL, where reading stops, and before a last open bracket, which could otherwise take its name
// from the line added below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteValue,
    ::testing::Values(
        EditCase{"new_file", "", "raw split", "True", "[Settings]\r\nraw split=True\r\n"},
        EditCase{"value_replaced_key_spelling_kept",
                 "; mine\r\n[settings]\r\nRaw Split = False  ; old\r\ndel orig=True\r\n",
                 "raw split", "True",
                 "; mine\r\n[settings]\r\nRaw Split = True\r\ndel orig=True\r\n"},
        EditCase{"empty_value_filled", "[Settings]\nraw split=\nx=1\n", "raw split", "False",
                 "[Settings]\nraw split=False\nx=1\n"},
        EditCase{"first_of_repeated_keys", "[Settings]\nraw split=A\nraw split=B\n", "raw split",
                 "C", "[Settings]\nraw split=C\nraw split=B\n"},
        EditCase{"key_added_after_last_entry_of_its_section",
                 "[Settings]\nraw split=True\n; trailing note\n\n[Other]\na=1\n", "del orig",
                 "False",
                 "[Settings]\nraw split=True\ndel orig=False\n; trailing note\n\n[Other]\na=1\n"},
        EditCase{"key_added_under_empty_section", "[Settings]\n[Other]\n", "src dir", "c:\\",
                 "[Settings]\nsrc dir=c:\\\n[Other]\n"},
        EditCase{"key_added_at_end_without_newline", "[Settings]\r\na=1", "dest dir", "c:\\x",
                 "[Settings]\r\na=1\r\ndest dir=c:\\x"},
        EditCase{"section_added_after_others", "[Other]\na=1\n", "raw split", "True",
                 "[Other]\na=1\n[Settings]\nraw split=True\n"},
        EditCase{"section_added_after_text_without_newline", "[Other]\r\na=1", "raw split", "True",
                 "[Other]\r\na=1\r\n[Settings]\r\nraw split=True\r\n"},
        EditCase{"garbage_kept_byte_for_byte", "\x01junk\n[Settings]\nno equals\n=x\n", "raw split",
                 "True", "\x01junk\n[Settings]\nraw split=True\nno equals\n=x\n"},
        EditCase{"key_added_before_a_header_without_bracket", "[Settings]\na=1\n[Oops\nb=2\n",
                 "raw split", "True", "[Settings]\na=1\nraw split=True\n[Oops\nb=2\n"},
        EditCase{"section_added_before_a_last_open_bracket", "[Other]\n[  \n", "raw split", "True",
                 "[Other]\n[Settings]\nraw split=True\n[  \n"},
        EditCase{"section_added_before_nul", "[Other]\n\0tail"s, "raw split", "True",
                 "[Other]\n[Settings]\nraw split=True\n\0tail"s}),
    [](const auto& row) { return std::string(row.param.name); });

// Random texts built from the lines and fragments that trip parsers up:
// whatever the text, a value written is the value read back, and another
// key keeps the value it had.
TEST(WriteThenRead, AgreeOnArbitraryTexts) {
  // The NUL piece needs the s suffix, since a string made from the plain literal would be empty.
  // Keys in two spellings, whole and broken headers and a byte order mark in mid-text can thus
  // meet in any order.
  const std::string pieces[] = {"[Settings]",
                                "[settings ]",
                                "[Other]",
                                "[Other",
                                "[",
                                "]",
                                "[ \n Settings]",
                                "raw split=1",
                                "RAW SPLIT = 2",
                                "other=3",
                                "other",
                                "=x",
                                ";c",
                                "#c",
                                "x",
                                " ",
                                "\t",
                                "\"",
                                "\0"s,
                                "\xEF\xBB\xBF"};
  // The empty entry glues two pieces into one line: "x" followed by "other=3" becomes the
  // different key "xother".
  const std::string newlines[] = {"\r\n", "\n", "\r", ""};
  // The fixed seed gives a build the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    // The length runs from 0 to 11 pieces; 0 leaves the text empty, and the write then has to
    // create the section as well.
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i)
      text += pieces[random() % std::size(pieces)] + newlines[random() % std::size(newlines)];

    // No piece holds a value that starts with V, so an old entry read back by mistake cannot pass
    // for the new one. The value also has no blanks or quotes for the reader to strip.
    const std::string value = "V" + std::to_string(round);
    // This may be nullopt; the check after the write then also proves that the edit did not bring
    // such a key into reach.
    const auto other_before = read_value(text, "Settings", "other");
    const std::string written = write_value(text, "Settings", "raw split", value);
    // The assertion ends the test at the first bad text, and PrintToString escapes control bytes
    // and NULs so that the text can be copied from the message.
    ASSERT_EQ(read_value(written, "Settings", "raw split"), value)
        << "text: " << ::testing::PrintToString(text);
    ASSERT_EQ(read_value(written, "Settings", "other"), other_before)
        << "text: " << ::testing::PrintToString(text);
  }
}

}  // namespace
