/*
 * Builds and takes apart split file names of the form base, dot, number, and reduces a rebuilt
 * name to its last component. Making and parsing must agree: a name is accepted only if its number
 * would be written back with the same digits.
 */
#include "engine/join_names.h"

#include "engine/set_format.h"
#include "formats/number_text.h"

#include <algorithm>

namespace engine {

std::string join_base_name(std::string_view selected_name) {
  std::string base = base_name(selected_name);
  // "notes.txt" gives "notes"; "notes" has no dot and becomes "notes.", so its first split file is
  // "notes..001".
  bool dot_follows = base.size() < selected_name.size() && selected_name[base.size()] == '.';
  // ".001": a set of a name led by its only dot, as older splits named it.
  if (!dot_follows && selected_name.starts_with('.')) {
    base.clear();
    dot_follows = true;
  }
  if (!dot_follows) base += '.';
  return base;
}

std::string join_split_file_name(std::string_view base, int piece_number) {
  return std::string(base) + "." + formats::three_digits(piece_number);
}

std::optional<std::string> safe_rebuilt_name(std::string_view name) {
  // "c:\out\a.txt" becomes "a.txt"; "c:\out\" leaves nothing and is refused.
  const auto separator = name.find_last_of("\\/:");
  const std::string_view last =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos)
    return std::nullopt;
  return std::string(last);
}

std::optional<int> split_file_number(std::string_view name, std::string_view base) {
  // The length test comes first, so that the index at base.size() is inside the name.
  if (name.size() <= base.size() + 1 || !name.starts_with(base) || name[base.size()] != '.')
    return std::nullopt;
  const std::string_view digits = name.substr(base.size() + 1);
  // Nine digits are far beyond any set; the limit keeps the number in an int.
  if (digits.size() < 3 || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int number = 0;
  for (const char digit : digits) number = number * 10 + (digit - '0');
  // Writing the number back rejects extra zeros: "0001" reads as 1, which is written "001". "1000"
  // passes, "000" does not.
  if (number < 1 || formats::three_digits(number) != digits) return std::nullopt;
  return number;
}

bool is_split_file_name_of(std::string_view name, std::string_view base) {
  return split_file_number(name, base).has_value();
}

}  // namespace engine
