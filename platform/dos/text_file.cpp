#include "platform/dos/text_file.h"

#include "platform/dos/dos.h"

namespace dos {

Status TextFile::write_line(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    for (char c : line) {
        m_buffer += c;
        if (m_buffer.size() == kBufferBytes) {
            const Status flushed = flush();
            if (!flushed.ok())
                return flushed;
        }
    }
    return {};
}

Status TextFile::close()
{
    const Status flushed = flush();
    const Status closed = dos::close(m_handle);
    return flushed.ok() ? closed : flushed;
}

Status TextFile::flush()
{
    if (m_buffer.empty())
        return {};
    const auto count = static_cast<std::uint16_t>(m_buffer.size());
    const Result<std::uint16_t> written = dos::write(m_handle, m_buffer.data(), count);
    m_buffer.clear();
    if (!written.ok())
        return Status::failure(written.error());
    // A text file that meets a full disk fails with the run-time library's
    // disk write error, as a short write is no DOS error of its own.
    if (written.value() != count)
        return Status::failure(kRuntimeDiskWriteError);
    return {};
}

}  // namespace dos
