#pragma once
// Checks that keep a split from losing data: made before the first question
// (nothing is written yet), and the removal of an old set's leftovers at the
// normal end.

#include "engine/run/operation.h"
#include "engine/run/refusal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A raw split of a name the command interpreter cannot be given (a double
// quote or a control character) is refused.
std::optional<Refusal> check_batch_name(const std::string& source_name);

// The split never writes over the file it reads: refused when SOURCE_PATH is
// one of the PLANNED split files in DESTINATION, the rejoin batch file a RAW
// split writes or the CHECKSUM file, reached by any name.
std::optional<Refusal> check_not_writing_over_source(const std::string& destination,
                                                     const std::string& base, std::int64_t planned,
                                                     bool raw, bool checksum,
                                                     const std::string& source_path);

// A source that is a link is split under the link's name; deleting it after
// the split would delete the file it leads to elsewhere, so with DELETING a
// link is refused.
std::optional<Refusal> check_source_not_link(const std::string& source_path, bool deleting);

// True when PATH is a regular file (not a link) that reads as a checksum file
// this program wrote for the set BASE: every line a checksum line, one of
// them for BASE.001.
bool is_our_checksum_file(Operation& operation, const std::string& path, const std::string& base);

// Before a split writes BASE.sha256 in DESTINATION: a folder, fifo or device
// there is refused (box, full end); a file that is not our checksum file is
// replaced only when the user says Yes to a question that names it; No ends
// with the full end. A link there is replaced, its target untouched.
void ask_before_replacing_checksum_file(Operation& operation, const std::string& destination,
                                        const std::string& base);

// Before a raw split writes BASE.bat in DESTINATION: a file of that name
// that is not a rejoin batch file this program wrote is replaced only when
// the user says Yes to a question that names it; No ends with the full end.
void ask_before_replacing_batch_file(Operation& operation, const std::string& destination,
                                     const std::string& base);

// BASE.bat is the seal of a finished raw split, written once every split file
// is whole and closed. Before the first split file is written where one
// stands (an older set's, or one the user agreed to replace), it goes: a run
// stopped or killed halfway must not leave an old seal beside new split
// files. A link there is removed, its target untouched.
void remove_batch_file_before_writing(Operation& operation, const std::string& destination,
                                      const std::string& base);

// After a normal end over an old set: removes the old split files numbered
// beyond the CREATED ones and, unless the split was RAW, an old BASE.bat
// that is a rejoin batch file this program wrote, so no stale piece can join
// with the new set. The file being split is kept, and so is a BASE.bat of
// anyone else's and every file ASKED_ABOUT does not accept (one the user was
// not asked about).
void remove_stale_files(Operation& operation, const std::string& destination,
                        const std::string& base, std::int64_t created, bool raw,
                        const std::string& source_path,
                        const std::function<bool(const std::string&)>& asked_about);

// The recovery files of the set BASE in DESTINATION as they stand: BASE.par2
// and the volumes BASE.vol*.par2 (their DOS paths, by name).
std::vector<std::string> recovery_file_paths(const std::string& destination,
                                             const std::string& base);

// After a normal end without recovery data over an old set: removes the old
// set's recovery files, so none is taken for the new set's. Only ours: a
// regular file (a link stays, and so does what it leads to) that begins as
// recovery files begin; never the file being split, never one ASKED_ABOUT
// does not accept.
void remove_stale_recovery_files(Operation& operation, const std::string& destination,
                                 const std::string& base, const std::string& source_path,
                                 const std::function<bool(const std::string&)>& asked_about);

}  // namespace engine
