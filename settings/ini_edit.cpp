#include "settings/ini_edit.h"

#include "settings/ini_scan.h"

#include <algorithm>

namespace ui::ini {

namespace {

bool is_newline(char c) {
  return c == '\r' || c == '\n';
}

std::string spliced(std::string_view text, std::size_t begin, std::size_t end,
                    std::string_view insert) {
  std::string result;
  result.reserve(text.size() + insert.size());
  result.append(text.substr(0, begin)).append(insert).append(text.substr(end));
  return result;
}

}  // namespace

std::string write_value(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  const Layout layout = scan(text);
  const auto& entries = layout.entries;
  const auto in_section = [&](const Entry& e) { return same_name(e.section, section); };

  // The key exists: replace its value only, so "key = value" keeps its layout.
  const auto existing = find_key(entries, section, key);
  if (existing != entries.end())
    return spliced(text, existing->value_begin, existing->value_end, value);

  const std::string line = std::string(key) + "=" + std::string(value);

  // The section exists: a new line after its last entry.
  const auto header = std::ranges::find_if(
      entries, [&](const Entry& e) { return e.kind == Entry::Kind::kSection && in_section(e); });
  if (header != entries.end()) {
    std::size_t at = header->line_end;
    for (auto e = std::next(header); e != entries.end() && e->kind == Entry::Kind::kKey; ++e)
      at = e->line_end;
    return spliced(text, at, at, layout.newline + line);
  }

  // A new section where the reader still sees it: before any NUL byte, and
  // not where an unfinished '[' would take it for a name.
  const std::size_t at = layout.append_at;
  std::string added;
  if (at > 0 && !is_newline(text[at - 1])) added += layout.newline;
  added += "[" + std::string(section) + "]" + layout.newline + line + layout.newline;
  return spliced(text, at, at, added);
}

}  // namespace ui::ini
