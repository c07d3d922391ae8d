#include "settings/ini_scan.h"

#include <algorithm>
#include <optional>

namespace ui::ini {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_newline(char c) {
  return c == '\r' || c == '\n';
}
bool is_comment(char c) {
  return c == ';' || c == '#';
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string detect_newline(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

// Walks TEXT entry by entry. Stored files must keep reading as they always
// have, odd corners included: a section name may start on a line after its
// '[', because blanks (line ends included) between '[' and the name are
// skipped.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The position of a '[' that only blanks follow; the text's size otherwise.
  std::size_t append_at() const { return dangling_bracket_.value_or(text_.size()); }

  std::vector<Entry> run() {
    if (text_.starts_with("\xEF\xBB\xBF")) i_ = 3;
    while (i_ < text_.size()) {
      while (i_ < text_.size() && is_space(text_[i_])) ++i_;
      if (i_ >= text_.size()) break;
      if (is_comment(text_[i_])) {
        skip_to_line_end();
      } else if (text_[i_] == '[') {
        section_header();
      } else {
        key_line();
      }
    }
    return std::move(entries_);
  }

 private:
  void skip_to_line_end() {
    while (i_ < text_.size() && !is_newline(text_[i_])) ++i_;
  }

  std::size_t trim_back(std::size_t begin, std::size_t end) const {
    while (end > begin && is_space(text_[end - 1])) --end;
    return end;
  }

  void section_header() {
    const std::size_t bracket = i_++;
    while (i_ < text_.size() && is_space(text_[i_])) ++i_;
    if (i_ >= text_.size()) dangling_bracket_ = bracket;
    const std::size_t name_begin = i_;
    while (i_ < text_.size() && text_[i_] != ']' && !is_newline(text_[i_])) ++i_;
    if (i_ >= text_.size() || text_[i_] != ']') {
      // A header without ']': the keys that follow are in no section a
      // name can reach, until the next whole header.
      section_.reset();
      return;
    }
    section_ = std::string(text_.substr(name_begin, trim_back(name_begin, i_) - name_begin));
    skip_to_line_end();
    Entry entry;
    entry.kind = Entry::Kind::kSection;
    entry.section = *section_;
    entry.line_end = i_;
    entries_.push_back(std::move(entry));
  }

  void key_line() {
    const std::size_t key_begin = i_;
    while (i_ < text_.size() && text_[i_] != '=' && !is_newline(text_[i_])) ++i_;
    if (i_ >= text_.size() || text_[i_] != '=') return;  // no '=': ignored
    if (i_ == key_begin) {                               // an empty key: ignored
      skip_to_line_end();
      return;
    }
    Entry entry;
    entry.section = section_.value_or("");
    entry.key = std::string(text_.substr(key_begin, trim_back(key_begin, i_) - key_begin));
    ++i_;
    while (i_ < text_.size() && !is_newline(text_[i_]) && is_space(text_[i_])) ++i_;
    entry.value_begin = i_;
    skip_to_line_end();
    entry.value_end = trim_back(entry.value_begin, i_);
    entry.line_end = i_;
    if (section_) entries_.push_back(std::move(entry));
  }

  std::string_view text_;
  std::size_t i_ = 0;
  std::optional<std::string> section_ = std::string();  // nullopt: out of reach
  std::vector<Entry> entries_;
  std::optional<std::size_t> dangling_bracket_;
};

}  // namespace

Layout scan(std::string_view text) {
  Layout layout;
  layout.visible_end = std::min(text.find('\0'), text.size());
  const std::string_view visible = text.substr(0, layout.visible_end);
  layout.newline = detect_newline(visible);
  Scanner scanner(visible);
  layout.entries = scanner.run();
  layout.append_at = scanner.append_at();
  return layout;
}

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::vector<Entry>::const_iterator find_key(const std::vector<Entry>& entries,
                                            std::string_view section, std::string_view key) {
  return std::ranges::find_if(entries, [&](const Entry& e) {
    return e.kind == Entry::Kind::kKey && same_name(e.section, section) && same_name(e.key, key);
  });
}

}  // namespace ui::ini
