// Number forms, the error table and the 8-bit code page.

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/number_text.h"

#include <errno.h>

#include <gtest/gtest.h>

namespace {

TEST(NumberText, LeadingSpaceAndGroupedForms) {
  EXPECT_EQ(platform::leading_space(std::int64_t{57}), " 57");
  EXPECT_EQ(platform::leading_space(std::int64_t{0}), " 0");
  EXPECT_EQ(platform::leading_space(std::int64_t{-1}), "-1");
  EXPECT_EQ(platform::leading_space(std::int64_t{5'000'000'000}), " 5000000000");
  EXPECT_EQ(platform::leading_space(1536.5), " 1536.5");
  EXPECT_EQ(platform::leading_space(1457614.0), " 1457614");
  EXPECT_EQ(platform::grouped(std::int64_t{1457614}), "1,457,614");
  EXPECT_EQ(platform::grouped(std::int64_t{0}), "0");
  EXPECT_EQ(platform::grouped(std::int64_t{999}), "999");
  EXPECT_EQ(platform::grouped(std::int64_t{1000}), "1,000");
  EXPECT_EQ(platform::grouped(std::int64_t{-1234567}), "-1,234,567");
  EXPECT_EQ(platform::grouped(1536.5), "1,536");  // half to even
  EXPECT_EQ(platform::grouped(1537.5), "1,538");
  EXPECT_EQ(platform::three_digits(1), "001");
  EXPECT_EQ(platform::three_digits(999), "999");
  EXPECT_EQ(platform::three_digits(1000), "1000");
}

TEST(ErrorTable, ErrnoMapsToRunTimeNumbers) {
  const struct {
    int errno_value;
    int number;
    const char* description;
  } cases[] = {
      {ENOENT, 53, "File not found"},    {EIO, 57, "Device I/O error"},
      {ENOSPC, 61, "Disk full"},         {ENXIO, 68, "Device unavailable"},
      {EACCES, 70, "Permission denied"}, {EROFS, 70, "Permission denied"},
      {ENOTDIR, 76, "Path not found"},   {EISDIR, 75, "Path/File access error"},
  };
  for (const auto& c : cases) {
    const auto error = platform::Error::from_errno(c.errno_value);
    EXPECT_EQ(error.number(), c.number) << c.errno_value;
    EXPECT_EQ(error.description(), c.description);
  }
  EXPECT_EQ(platform::error_box_text(platform::Error(57)), "Error # 57 : Device I/O error.");
  EXPECT_EQ(platform::error_description(71), "Disk not ready");
}

TEST(CodePage, Windows1252WhenEveryCharacterMapsElseUtf8) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"setup.exe", "setup.exe"},
      {"caf\xC3\xA9.txt", "caf\xE9.txt"},  // é
      {"\xE2\x82\xAC"
       "5.txt",
       "\x80"
       "5.txt"},                                 // €
      {"\xE6\x97\xA5.txt", "\xE6\x97\xA5.txt"},  // 日: no 8-bit form, stays UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::to_ansi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(platform::from_ansi(c.ansi), c.utf8) << c.utf8;
  }
  // Bytes that are not UTF-8 are read as Windows-1252.
  EXPECT_EQ(platform::from_ansi("\xC3"), "\xC3\x83");
}

}  // namespace
