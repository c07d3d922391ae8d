#pragma once
// The settings file "wparvix95.ini" in the Windows directory ($PARVIX_HOME),
// in the Windows private-profile format.

#include <cstddef>
#include <string>

namespace ui {

inline constexpr const char* kSettingsFile = "wparvix95.ini";
inline constexpr const char* kSettingsSection = "Settings";

namespace key {
inline constexpr const char* kRawSplit = "raw split";
inline constexpr const char* kDelOrig = "del orig";
inline constexpr const char* kDelSplit = "del split";
inline constexpr const char* kSrcDir = "src dir";
inline constexpr const char* kDestDir = "dest dir";
inline constexpr const char* kArchiveCmd = "archive cmd";
inline constexpr const char* kChecksumFile = "ChecksumFile";  // "Checksum File"
inline constexpr const char* kRecovery = "Recovery";          // "Recovery Data...": a percentage
}  // namespace key

// The most characters a value keeps: a longer one reads back cut.
inline constexpr std::size_t kSettingValueLimit = 127;

// True when VALUE reads back whole (one character per byte in the file).
bool fits_setting(const std::string& value);

// The value of KEY in SECTION of FILE (a bare name lives in the Windows
// directory), at most 127 characters; the empty text when the file, section
// or key is missing.
std::string get_setting(const std::string& section, const std::string& key,
                        const std::string& file);

// Stores VALUE under KEY in SECTION of FILE; the first write creates the
// file. A failure is not reported.
void put_setting(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file);

// A stored flag: "True" in any letter case, or a whole number other than 0,
// is on; anything else is off.
bool flag_is_on(const std::string& value);

}  // namespace ui
