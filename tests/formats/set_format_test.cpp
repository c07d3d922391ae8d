// The split-file set format: names, the header record both ways, and the
// rejoin batch file.

#include "formats/set_format.h"

#include "formats/codepage.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using formats::base_name;
using formats::header_record;
using formats::rejoin_batch_lines;

struct NameCase {
  std::string name;
  std::string base;
};

class BaseName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BaseName, TakesTheCharactersBeforeTheFirstDot) {
  EXPECT_EQ(base_name(GetParam().name), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BaseName,
    ::testing::Values(NameCase{"data.bin", "data"}, NameCase{"README", "README"},
                      NameCase{".profile", ".profile"}, NameCase{"..bin", "..bin"},
                      NameCase{".config.tar", ".config"}, NameCase{"a.b.c", "a"},
                      NameCase{"my file.txt", "my file"}, NameCase{"", ""},
                      NameCase{"caf\xC3\xA9.txt", "caf\xC3\xA9"},
                      // Only the first 255 characters are looked at.
                      NameCase{std::string(255, 'x') + ".bin", std::string(255, 'x') + ".bin"},
                      NameCase{std::string(254, 'x') + ".bin", std::string(254, 'x')},
                      // 254 two-byte characters still count as 254.
                      NameCase{[] {
                                 std::string s;
                                 // Makes 508 bytes, well over 255, so a limit counted in bytes
                                 // would miss the dot.
                                 for (int i = 0; i < 254; ++i) s += "\xC3\xA9";
                                 return s + ".bin";
                               }(),
                               [] {
                                 std::string s;
                                 for (int i = 0; i < 254; ++i) s += "\xC3\xA9";
                                 return s;
                               }()}));

TEST(SplitFileNames, NumberInThreeDigits) {
  EXPECT_EQ(formats::split_file_name("data", 1), "data.001");
  EXPECT_EQ(formats::split_file_name("data", 42), "data.042");
  EXPECT_EQ(formats::split_file_name("", 999), ".999");
}

TEST(HeaderRecord, WritesNameGapSizeAndEndMark) {
  EXPECT_EQ(header_record("data.bin", 3000000), "data.bin   3000000/");
  // 9 bytes of name, 3 of gap, 7 digits and the end mark make 20.
  EXPECT_EQ(header_record("setup.exe", 1457614).size(), 20u);
  EXPECT_EQ(header_record("my file.txt", 1), "my file.txt   1/");
  // Windows-1252 when every character maps, counted in bytes.
  EXPECT_EQ(header_record("caf\xC3\xA9", 12), "caf\xE9   12/");
  // A name outside the code page stays UTF-8.
  EXPECT_EQ(header_record("\xE6\x97\xA5.txt", 12), "\xE6\x97\xA5.txt   12/");
}

TEST(HeaderRecord, LongNameIsShortenedKeepingItsExtension) {
  const std::string name = std::string(250, 'n') + ".tar.gz";
  const std::string record = header_record(name, 1234567);
  // The gap, 7 digits and end mark take 11 of the 255 bytes, leaving 244 for the name. Only the
  // last extension is kept, so .gz takes 3 and 241 letters remain; .tar is lost with the cut.
  ASSERT_EQ(record.size(), 255u);
  EXPECT_EQ(record, std::string(241, 'n') + ".gz   1234567/");

  // Two-byte characters outside Windows-1252 are never cut in half.
  std::string wide;
  for (int i = 0; i < 125; ++i) wide += "\xD0\x96";  // Cyrillic, not in the code page
  const std::string wide_record = header_record(wide + ".txt", 99);
  EXPECT_LE(wide_record.size(), 255u);
  EXPECT_EQ(wide_record.substr(wide_record.size() - 10), ".txt   99/");
  const std::string kept = wide_record.substr(0, wide_record.size() - 10);
  EXPECT_EQ(kept.size() % 2, 0u);
  // The extension, gap, two digits and end mark take 10 bytes and leave 245. A two-byte character
  // cannot fill the odd one, so 122 characters are kept and the record ends up at 254 bytes.
  EXPECT_EQ(kept.size(), 244u);
}

// The whole of a first split file, read for its header record.
class HeaderReader : public ::testing::Test {
 protected:
  // The second argument is the size of the whole file, from which the parser can tell how much
  // data follows the record. Here the text is the whole file.
  static std::optional<formats::HeaderRecord> read(const std::string& bytes) {
    return formats::parse_header(bytes, static_cast<std::int64_t>(bytes.size()));
  }
};

struct WrittenHeader {
  std::string name;
  std::int64_t size;
  std::string stored_name;  // as the reader gives it back (UTF-8)
};

// HeaderReader already brings in the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second test base.
class HeaderRoundTrip : public HeaderReader, public ::testing::WithParamInterface<WrittenHeader> {};

TEST_P(HeaderRoundTrip, ReaderGivesBackWhatTheWriterWrote) {
  const auto& param = GetParam();
  const std::string record = header_record(param.name, param.size);
  // The four bytes stand for the file's data. Every size in the list is at least 4, since a size
  // below the data that follows is rejected.
  const auto header = read(record + "DATA");
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->stored_name, param.stored_name);
  EXPECT_EQ(header->size, param.size);
  // Of the three spaces in the gap, the last is kept with the size text.
  EXPECT_EQ(header->size_text, " " + std::to_string(param.size));
  // The length includes the end mark, so it is also the offset at which the data starts.
  EXPECT_EQ(header->length, static_cast<std::int64_t>(record.size()));
  EXPECT_EQ(header->bytes, record);
}

// Names with spaces inside show that the gap is not simply the first run of spaces. 5000000000
// does not fit in 32 bits. The 300-letter name is cut to what 255 bytes leave after .bin, four
// digits, and the gap with its end mark: 243 letters.
INSTANTIATE_TEST_SUITE_P(
    Names, HeaderRoundTrip,
    ::testing::Values(WrittenHeader{"setup.exe", 1457614, "setup.exe"},
                      WrittenHeader{"my  file .txt", 40, "my  file .txt"},
                      WrittenHeader{"", 40, ""}, WrittenHeader{"caf\xC3\xA9", 40, "caf\xC3\xA9"},
                      WrittenHeader{"\xE6\x97\xA5.txt", 40, "\xE6\x97\xA5.txt"},
                      WrittenHeader{"big.iso", 5000000000LL, "big.iso"},
                      WrittenHeader{std::string(300, 'n') + ".bin", 9000,
                                    std::string(255 - 4 - 4 - 4, 'n') + ".bin"}));

// The reason doubles as the test's name, so it must differ from row to row even after its
// punctuation is replaced.
struct RejectedHeader {
  const char* why;
  std::string bytes;
};

class HeaderRejected : public HeaderReader, public ::testing::WithParamInterface<RejectedHeader> {};

TEST_P(HeaderRejected, IsASetWithoutHeader) {
  EXPECT_FALSE(read(GetParam().bytes).has_value());
}

// Each row breaks one rule of the record. In the second, 251 letters, 3 spaces and one digit put
// the end mark at byte 256, one past the longest record. In the last, a size of 3 is less than the
// 4 bytes of data behind it.
INSTANTIATE_TEST_SUITE_P(
    NotAsTheWriterMakesIt, HeaderRejected,
    ::testing::Values(RejectedHeader{"no end mark", std::string(300, 'x')},
                      RejectedHeader{"end mark at byte 256", std::string(251, 'n') + "   9/"},
                      RejectedHeader{"file ends before the end mark", "x.bin   9"},
                      RejectedHeader{"empty file", ""}, RejectedHeader{"no space", "x.bin9/DATA"},
                      RejectedHeader{"size 0", "x.bin   0/"},
                      RejectedHeader{"one-space gap", "x.bin  9/DATA"},
                      RejectedHeader{"letters in the size", "x.bin   9a/DATA"},
                      RejectedHeader{"no digits", "x.bin   /DATA"},
                      RejectedHeader{"sign in the size", "x.bin   -9/DATA"},
                      RejectedHeader{"size below the data that follows", "x.bin   3/DATA"}),
    [](const auto& row) {
      std::string name = row.param.why;
      // GoogleTest accepts only letters, digits and underscores here, so "one-space gap" becomes
      // one_space_gap. The cast matters because isalnum is undefined for negative char values.
      for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(HeaderReader, LongestReadableRecordIs255Bytes) {
  // 247 letters, 3 spaces, 4 digits and the end mark: one byte more and the record would be
  // refused.
  const std::string record = std::string(247, 'n') + "   9999/";
  ASSERT_EQ(record.size(), 255u);
  const auto header = read(record + "D");
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->length, 255);
  EXPECT_EQ(header->size, 9999);
}

TEST_F(HeaderReader, SizeMayExceedTheDataOfTheFirstFile) {
  // 100 bytes are announced but only 4 follow, as in a set whose later files hold the rest. Only a
  // size that is too small is refused.
  const auto header = read("x.bin   100/DATA");
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->size, 100);
  EXPECT_EQ(header->stored_name, "x.bin");
}

TEST(RejoinBatchFile, SevenClassicLinesForAnOrdinarySet) {
  const std::vector<std::string> expected = {
      "@echo off",
      "echo.",
      "echo Created by Parvix for Win95.  Reading split files:",
      "echo.",
      "copy /b \"data.0??\" \"data.bin\"",
      "echo.",
      "echo Done writing: data.bin",
  };
  EXPECT_EQ(rejoin_batch_lines("data", "data.bin", 3), expected);
  EXPECT_EQ(rejoin_batch_lines("data", "data.bin", 99), expected);
  EXPECT_EQ(rejoin_batch_lines("", ".profile", 2)[4], "copy /b \".0??\" \".profile\"");
}

TEST(RejoinBatchFile, OneAppendLinePerFurtherHundred) {
  // Files 001 to 250 fall into three hundreds, hence three copy lines. The first creates the
  // target and each later one appends to it, so they must stay in ascending order for the data to
  // join up correctly.
  const auto lines = rejoin_batch_lines("d", "d.bin", 250);
  const std::vector<std::string> expected = {
      "@echo off",
      "echo.",
      "echo Created by Parvix for Win95.  Reading split files:",
      "echo.",
      "copy /b \"d.0??\" \"d.bin\"",
      "copy /b \"d.bin\" + \"d.1??\" \"d.bin\"",
      "copy /b \"d.bin\" + \"d.2??\" \"d.bin\"",
      "echo.",
      "echo Done writing: d.bin",
  };
  EXPECT_EQ(lines, expected);
  // Seven lines plus one for file 100, the first of the next hundred; 999 files reach nine further
  // hundreds, giving 16.
  EXPECT_EQ(rejoin_batch_lines("d", "d.bin", 100).size(), 8u);
  EXPECT_EQ(rejoin_batch_lines("d", "d.bin", 999).size(), 16u);
}

TEST(RejoinBatchFile, NamesAreEscapedForTheCommandInterpreter) {
  const auto lines = rejoin_batch_lines("100%", "100% a&b^c<d>e|f.txt", 2);
  // Inside quotes the interpreter takes & ^ < > | literally but still expands percent signs, so
  // only those are doubled.
  EXPECT_EQ(lines[4], "copy /b \"100%%.0??\" \"100%% a&b^c<d>e|f.txt\"");
  // The echo line has no quotes, so each of the special characters also needs a caret in front.
  EXPECT_EQ(lines[6], "echo Done writing: 100%% a^&b^^c^<d^>e^|f.txt");
}

TEST(RejoinBatchFile, NamesWithQuotesOrControlCharactersDoNotFit) {
  // The check goes by characters, not bytes. C2 85 is the control character U+0085 and is refused,
  // while E6 97 A5 is one ordinary character and passes, although its byte 97 alone would fall in
  // the control range 80 to 9F.
  struct Case {
    std::string name;
    bool fits;
  } cases[] = {
      {"data.bin", true},         {"my file (1).txt", true}, {"caf\xC3\xA9.txt", true},
      {"a&b%c^.txt", true},       {"say \"hi\".txt", false}, {"tab\there", false},
      {"line\nfeed", false},      {"del\x7F", false},        {"c1\xC2\x85x", false},
      {"\xE6\x97\xA5.txt", true},
  };
  for (const auto& c : cases) EXPECT_EQ(formats::fits_batch_file(c.name), c.fits) << c.name;
}

// The reader undoes the writer's steps: quotes are removed, %% becomes %, and a lone byte E9 is
// taken as ANSI and returned as UTF-8. A copy line that cannot be parsed is passed over and the
// search goes on to the next.
TEST(RejoinBatchFile, TargetOfTheFirstCopyLineIsReadBack) {
  const struct {
    const char* what;
    std::string batch;
    std::optional<std::string> name;
  } cases[] = {
      {"empty", "", std::nullopt},
      {"quoted, with doubled percent",
       "@echo off\r\ncopy /b \"set.0??\" \"a 50%%.bin\"\r\necho Done writing: a 50%%.bin\r\n",
       "a 50%.bin"},
      {"unquoted", "copy /b set.0?? set.bin\r\n", "set.bin"},
      {"ANSI bytes", "copy /b \"set.0??\" \"caf\xe9.txt\"\n", "caf\u00e9.txt"},
      {"no copy line", "@echo off\r\necho nothing\r\n", std::nullopt},
      {"a copy line without a target", "copy /b \"set.0??\"\r\n", std::nullopt},
      {"an unclosed quote, then a good line",
       "copy /b \"set.0?? x\r\ncopy /b \"set.1??\" \"set.bin\"\r\n", "set.bin"},
  };
  for (const auto& c : cases) EXPECT_EQ(formats::rejoin_batch_target(c.batch), c.name) << c.what;
  // What rejoin_batch_lines writes reads back as the name it rebuilds.
  std::string written;
  // 250 files give three copy lines, so the target must come from the first; in the later ones the
  // target's name also stands before the plus sign.
  for (const auto& line : rejoin_batch_lines("set", "report 100% & co.txt", 250))
    written += formats::to_ansi(line) + "\r\n";
  EXPECT_EQ(formats::rejoin_batch_target(written), "report 100% & co.txt");
}

}  // namespace
