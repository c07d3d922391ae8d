#pragma once
// Which channel carries what during an operation. A channel holds one file
// at a time; roles that share a number are never open together.

namespace engine {

// The file being split, or the rebuilt file (its hidden file) a join writes.
inline constexpr int kSourceChannel = 1;
inline constexpr int kRebuiltChannel = 1;
// The split file being written or read.
inline constexpr int kSplitChannel = 2;
// The rejoin batch file, the checksum file and the recovery files: each
// read or written whole, one after another.
inline constexpr int kBatchChannel = 3;
inline constexpr int kChecksumChannel = 3;
inline constexpr int kRecoveryChannel = 3;
// A repair, before the join opens a split file: split files and recovery
// files are read on channel 2 and a repaired split file written on channel 1.
inline constexpr int kRepairReadChannel = 2;
inline constexpr int kRepairWriteChannel = 1;
// Channels 4 and 7 are for existence probes, opened and closed at once; the
// split probes the archive it just made on 7.
inline constexpr int kArchiveProbeChannel = 7;
// Channel 9 is the diagnostic log's (ui::kLogChannel, settings/diagnostic_log.h).

}  // namespace engine
