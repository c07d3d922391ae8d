/*
 * Compares the source and the split files with what was recorded during the split, and returns a
 * refusal with the text for the user, or nothing when all agrees. Nothing is shown or deleted
 * here; the caller acts on the result.
 */
#include "engine/split/split_source_check.h"

#include "formats/number_text.h"
#include "platform/channels.h"
#include "platform/errors.h"

namespace engine {

namespace {

constexpr int kNoticeStyle = ui::style::kExclamation;

// What is wrong with FILE; empty when it is whole.
std::string fault_of(const WrittenSplitFile& file) {
  // Existence is tested before the length, so a missing file and an unreadable one get different
  // messages.
  if (!platform::file_exists(file.path)) return "Split file '" + file.path + "' is missing";
  std::int64_t length = 0;
  try {
    length = platform::file_length(file.path);
  } catch (const platform::Error&) {
    return "Split file '" + file.path + "' cannot be read";
  }
  // Only the length is compared, not the content; the empty text tells the caller that no fault
  // was found.
  if (length == file.bytes) return {};
  return "Split file '" + file.path + "' holds " + formats::grouped(length) + " bytes, not " +
         formats::grouped(file.bytes);
}

}  // namespace

std::optional<Refusal> check_source_unchanged(const std::string& source_path,
                                              const std::optional<platform::FileIdentity>& before,
                                              bool deleting) {
  const auto now = platform::file_identity(source_path);
  // If no identity was recorded at the start, the source counts as changed, since nothing shows
  // that it is the same.
  if (before && now == before) return std::nullopt;
  return Refusal{"'" + source_path + "' changed while it was being split" +
                     (deleting ? ", so it was kept" : "") + ". The split files may not match it.",
                 kNoticeStyle, kSourceChangedTitle};
}

std::optional<Refusal> check_split_files_whole(const std::vector<WrittenSplitFile>& written) {
  // The first fault decides the message and later files are not looked at. An empty list passes.
  for (const auto& file : written) {
    const std::string fault = fault_of(file);
    if (fault.empty()) continue;
    return Refusal{fault + "; the source file was kept.", kNoticeStyle, kSourceKeptTitle};
  }
  return std::nullopt;
}

}  // namespace engine
