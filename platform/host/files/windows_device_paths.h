// Paths in Windows's device spaces ("\\.\", "\\?\") that name what is no
// file and must not be opened to be asked about: a named pipe, whose
// server would meet a client in an open, and a disk or a volume, which an
// open for writing would overwrite whole.
#pragma once

#include <optional>
#include <string>

#include "platform/host/files/file.h"

namespace host {

// What such a path names (a fifo; a block device), told from the path
// alone; nothing for any other path, which the host is asked about.
std::optional<FileKind> device_space_kind(const std::wstring& windows_path);

}  // namespace host
