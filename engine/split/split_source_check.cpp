#include "engine/split/split_source_check.h"

#include "formats/number_text.h"
#include "platform/channels.h"

namespace engine {

namespace {

constexpr int kNoticeStyle = ui::style::kExclamation;

void report(Operation& operation, const std::string& text, const char* title) {
  operation.log(text);
  operation.message(text, kNoticeStyle, title);
}

// What is wrong with FILE; empty when it is whole.
std::string fault_of(const WrittenSplitFile& file) {
  if (!platform::file_exists(file.path)) return "Split file '" + file.path + "' is missing";
  std::int64_t length = 0;
  try {
    length = platform::file_length(file.path);
  } catch (const platform::Error&) {
    return "Split file '" + file.path + "' cannot be read";
  }
  if (length == file.bytes) return {};
  return "Split file '" + file.path + "' holds " + formats::grouped(length) + " bytes, not " +
         formats::grouped(file.bytes);
}

}  // namespace

bool report_changed_source(Operation& operation, const std::string& source_path,
                           const std::optional<platform::FileIdentity>& before, bool deleting) {
  const auto now = platform::file_identity(source_path);
  if (before && now == before) return false;
  report(operation,
         "'" + source_path + "' changed while it was being split" +
             (deleting ? ", so it was kept" : "") + ". The split files may not match it.",
         kSourceChangedTitle);
  return true;
}

bool report_split_files_not_whole(Operation& operation,
                                  const std::vector<WrittenSplitFile>& written) {
  for (const auto& file : written) {
    const std::string fault = fault_of(file);
    if (fault.empty()) continue;
    report(operation, fault + "; the source file was kept.", kSourceKeptTitle);
    return true;
  }
  return false;
}

}  // namespace engine
