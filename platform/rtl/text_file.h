// A text file as the programs' run-time library keeps one: lines end with
// CR LF and collect in a small buffer that goes to disk when it fills and
// when the file is closed. A failure of the disk may therefore show only at
// a later line or at the close.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace rtl {

class TextFile {
public:
    // Takes over a handle open for writing, as create gives it.
    explicit TextFile(dos::Handle handle) : m_handle(handle) {}

    // Adds the text and a line end; fails when a write of a full buffer
    // fails or comes back short.
    dos::Status write_line(std::string_view text);
    // Writes what is buffered and closes the handle. The handle is closed
    // even when the last write failed.
    dos::Status close();

    static constexpr std::size_t kBufferBytes = 128;

private:
    dos::Status flush();

    dos::Handle m_handle;
    std::string m_buffer;
};

}  // namespace rtl
