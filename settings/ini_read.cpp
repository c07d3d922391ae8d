#include "settings/ini_read.h"

// Bytes are taken as they are: the texts are in the 8-bit code page. The
// parser's templates are compiled here, so only this file needs the header
// and no library has to be linked.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>

namespace ui::ini {

namespace {

std::string without_enclosing_quotes(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::optional<std::string> read_value(std::string_view text, std::string_view section,
                                      std::string_view key) {
  // Multi-key keeps every copy of a repeated key, so the first one (in file
  // order) can be chosen; the default would keep the last.
  CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
  if (ini.LoadData(text.data(), text.size()) < 0) return std::nullopt;

  CSimpleIniA::TNamesDepend values;
  if (!ini.GetAllValues(std::string(section).c_str(), std::string(key).c_str(), values))
    return std::nullopt;
  const auto first = std::ranges::min_element(
      values, [](const auto& a, const auto& b) { return a.nOrder < b.nOrder; });
  return without_enclosing_quotes(first->pItem);
}

}  // namespace ui::ini
