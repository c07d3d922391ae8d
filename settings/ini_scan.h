#pragma once
// Where the sections and keys of a private-profile text lie: the one parser
// of the settings file, for the reader (ini_read.h) and the editor
// (ini_edit.h) alike, so that an edit lands on the very entry a later read
// returns.
//
// The rules: leading blanks and empty lines are skipped; a line whose first
// non-blank character is ';' or '#' is a comment; "[name]" opens a section
// (name trimmed, anything after ']' ignored, a '[' without ']' on its line is
// no section, and the keys after it belong to none until the next header);
// "key=value" is an entry (key and value trimmed); any other line is ignored.
// Keys before the first header are in the section with the empty name, as
// are those after "[]". Blanks between '[' and the name may span lines. A
// line ends at CR LF, LF or CR. A UTF-8 byte-order mark is skipped, and
// nothing after the first NUL byte is seen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::ini {

struct Entry {
  enum class Kind { kSection, kKey };
  Kind kind = Kind::kKey;
  std::string section;  // the section that holds a key; the name of a section
  std::string key;      // empty for a section
  // Offsets into the text: the value (trimmed, kKey only) and the end of
  // the entry's last line, where its newline starts.
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
  std::size_t line_end = 0;
};

struct Layout {
  std::vector<Entry> entries;   // in file order
  std::size_t visible_end = 0;  // the first NUL byte, or the text's size
  // Where a new section goes: visible_end, or a last '[' followed by blanks
  // only, which would take the next line's text as its name.
  std::size_t append_at = 0;
  std::string newline = "\r\n";  // the text's own line ending (CR LF when it has none)
};

Layout scan(std::string_view text);

// Section and key names compare without regard to ASCII letter case.
bool same_name(std::string_view a, std::string_view b);

// The first entry (in file order) of KEY in SECTION, or ENTRIES' end: the
// value a read returns and the one an edit replaces.
std::vector<Entry>::const_iterator find_key(const std::vector<Entry>& entries,
                                            std::string_view section, std::string_view key);

}  // namespace ui::ini
