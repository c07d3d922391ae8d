#include "settings/ini_read.h"

#include "settings/ini_scan.h"

namespace ui::ini {

namespace {

std::string without_enclosing_quotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

std::optional<std::string> read_value(std::string_view text, std::string_view section,
                                      std::string_view key) {
  // The editor replaces this very entry, so a value written is the value read.
  const auto entries = scan(text).entries;
  const auto first = find_key(entries, section, key);
  if (first == entries.end()) return std::nullopt;
  return without_enclosing_quotes(
      text.substr(first->value_begin, first->value_end - first->value_begin));
}

}  // namespace ui::ini
