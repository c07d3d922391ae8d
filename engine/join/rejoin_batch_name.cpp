/*
 * Reads a set's batch file as text and draws two facts from it: the name it rebuilds, and how many
 * split files its copy lines cover. Both readers fetch the file anew through batch_text and give
 * nullopt when that fails, which differs from a reach of 0, where the file was read but names none
 * of the set. raw_set_count_text then compares a reach with the files found.
 */
#include "engine/join/rejoin_batch_name.h"

#include "engine/set/set_files.h"
#include "formats/codepage.h"
#include "formats/set_format.h"
#include "platform/errors.h"
#include "platform/file_peek.h"

#include <span>
#include <string>
#include <vector>

namespace engine {

namespace {

// The text of BASE.bat in FOLDER, read through the platform (a link at the
// name is not followed); nullopt when it is not there or cannot be read.
std::optional<std::string> batch_text(std::string_view folder, std::string_view base) {
  // The buffer caps what is read; shrinking it to the count returned drops the unused zero bytes.
  std::string text(formats::kRejoinBatchReadLimit, '\0');
  try {
    text.resize(platform::read_file_part(batch_file_path(folder, base), 0,
                                         std::as_writable_bytes(std::span(text))));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base) {
  const auto text = batch_text(folder, base);
  if (!text) return std::nullopt;
  return formats::rejoin_batch_target(*text);
}

std::optional<int> rejoin_batch_reach(std::string_view folder, std::string_view base) {
  const auto text = batch_text(folder, base);
  if (!text) return std::nullopt;
  const auto lines = formats::rejoin_batch_copy_lines(*text);
  // The hundreds named by a pattern BASE.D?? in any copy line.
  bool named[10] = {};
  const std::string stem = std::string(base) + ".";
  for (const auto& words : lines)
    for (const auto& word : words)
      if (word.size() == stem.size() + 3 && word.starts_with(stem) && word.ends_with("??") &&
          word[stem.size()] >= '0' && word[stem.size()] <= '9')
        named[word[stem.size()] - '0'] = true;
  // Stops at the first hundred not named: with 0, 1 and 3 named the reach is 199, since a gap
  // makes the later files useless to count.
  int reach = 0;
  for (int hundred = 0; hundred < 10 && named[hundred]; ++hundred) reach = hundred * 100 + 99;
  return reach;
}

std::string raw_set_count_text(std::string_view base, int last, int reach) {
  std::string text = last == 1 ? "1 split file was found, " + formats::split_file_name(base, 1)
                               : std::to_string(last) + " split files were found, numbered from " +
                                     formats::split_file_name(base, 1) + " to " +
                                     formats::split_file_name(base, last) + " without a gap";
  // Nothing is said of the batch file when it covers the set: 150 files with a reach of 199 end
  // here, 250 files go on to the warning.
  if (reach >= last) return text;
  text += "; the batch file " + std::string(base) + ".bat";
  if (reach == 0) return text + " copies none of them: running it rebuilds nothing of the set";
  return text + " copies only " + formats::split_file_name(base, 1) + " to " +
         formats::split_file_name(base, reach) + ": running it rebuilds a short file";
}

}  // namespace engine
