#pragma once
// Data is read from and written to regular files only, and never through a
// link that leads nowhere. These checks run before a file is opened: opening
// a fifo waits for its other end, and writing through a dangling link makes a
// file wherever it points. A check returns the box it refuses with; the
// operation shows it and ends with the full end.

#include "engine/run/operation.h"
#include "engine/run/refusal.h"
#include "platform/file_kind.h"

#include <optional>
#include <string>

namespace engine {

// The box for PATH when it is not a regular file (a fifo, a device).
std::string not_a_regular_file_text(const std::string& path);
// The box for PATH when it is a link to nothing.
std::string dangling_link_text(const std::string& path);

// A file about to be read: anything at PATH but a regular file is refused. A
// missing file passes (the caller's open deals with it), and so does a folder
// (its open fails with 75). A drive that cannot be reached passes too: the
// open reports it.
std::optional<Refusal> check_readable_file(const std::string& path);

// A path a new file is to be written at: a dangling link and anything but a
// regular file are refused (a folder is left to the open, which fails with
// 75). Nothing is changed.
std::optional<Refusal> check_writable_path(const std::string& path);
// The same for what KIND the caller found at PATH.
std::optional<Refusal> check_writable_kind(platform::FileKind kind, const std::string& path);

// As check_writable_path, just before the file is written (a refusal: box,
// then the full end); then a link to a regular file is removed, so the file
// written replaces the link and the file it leads to stays as it is.
void make_way_for_new_file(Operation& operation, const std::string& path);

}  // namespace engine
