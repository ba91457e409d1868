#include "platform/rtl/text_file.h"

#include "platform/rtl/runtime_error.h"

namespace rtl {

dos::Status TextFile::write_line(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    for (char c : line) {
        m_buffer += c;
        if (m_buffer.size() == kBufferBytes) {
            const dos::Status flushed = flush();
            if (!flushed.ok())
                return flushed;
        }
    }
    return {};
}

dos::Status TextFile::close()
{
    const dos::Status flushed = flush();
    const dos::Status closed = dos::close(m_handle);
    return flushed.ok() ? closed : flushed;
}

dos::Status TextFile::flush()
{
    if (m_buffer.empty())
        return {};
    const auto count = static_cast<std::uint16_t>(m_buffer.size());
    const dos::Result<std::uint16_t> written = dos::write(m_handle, m_buffer.data(), count);
    m_buffer.clear();
    if (!written.ok())
        return dos::Status::failure(written.error());
    // A text file that meets a full disk fails with the run-time library's
    // disk write error, as a short write is no DOS error of its own.
    if (written.value() != count)
        return dos::Status::failure(kRuntimeDiskWriteError);
    return {};
}

}  // namespace rtl
