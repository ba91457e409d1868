/*
 * Records the DAC's output as a mono 8-bit WAV file. The file starts as a bare header; samples
 * collect in a buffer, and each flush puts them behind the earlier ones and then rewrites the
 * header with the new size, so that the file can be played without waiting for the end of the run.
 * A failed write sets a flag that stops further output. Normal closing goes through finish(), and
 * an emergency action writes out the buffer when the program ends without it.
 */
#include "platform/host/wav_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host/emergency_actions.h"
#include "platform/host/open_wav_files.h"
#include "platform/host/write_all.h"
#include "wav/wav_header.h"

namespace host {

namespace {

constexpr std::uint32_t kHeaderBytes = wav::kHeaderSize;

// Pure byte work, so that it may run from a signal handler.
std::array<std::uint8_t, wav::kHeaderSize> header_bytes(std::uint32_t rate_hz, std::uint32_t data_bytes)
{
    wav::WavHeader header = wav::mono_8bit_header(rate_hz);
    wav::set_data_size(header, data_bytes);
    return wav::encode(header);
}

}  // namespace

std::unique_ptr<WavFileSink> WavFileSink::create(const std::string& path, std::string& error)
{
    // This has to come before the open, whose O_TRUNC would already have emptied the file.
    if (is_wav_open(WavRole::dac_input, path)) {
        error = "cannot create " + path + ": it is the file that the DAC's input comes from";
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<WavFileSink> sink(new WavFileSink(fd, path));
    if (!sink->write_header()) {
        // The return destroys the sink; the flag keeps finish() from flushing again and reporting
        // the same trouble twice.
        sink->m_failed = true;
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return sink;
}

WavFileSink::WavFileSink(int fd, std::string path) : m_fd(fd), m_path(std::move(path))
{
    struct stat info {};
    fstat(fd, &info);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    note_wav_open(WavRole::dac_output, m_device, m_inode);
    // The action keeps a bare pointer to this object, so the sink must stay at its address until
    // finish() removes the action.
    m_emergency_slot = add_emergency_action(on_emergency, this);
}

WavFileSink::~WavFileSink()
{
    finish();
}

void WavFileSink::write(const std::uint8_t* samples, std::size_t count, const pc::Cadence& times, std::uint64_t)
{
    if (m_finished || m_failed || count == 0)
        return;
    const double rate_hz = times.rate_hz();
    // The first samples fix the file's rate for good, in whole hertz. A later change of the DAC's
    // rate only changes how many file samples each DAC sample fills.
    if (!m_position) {
        m_position.emplace(rate_hz);
        m_header_rate_hz = static_cast<std::uint32_t>(std::lround(rate_hz));
    }
    m_position->set_source_rate(rate_hz);
    for (std::size_t i = 0; i < count && !m_failed; ++i) {
        // Each file sample takes the value held at its own instant.
        const auto due = static_cast<std::uint64_t>(std::ceil(m_position->position_after(1)));
        // A sample may be written once, several times or not at all. With the DAC at twice the
        // file's rate, the first sample ends at 0.5, so one is due and it is written; the second
        // ends at 1.0, one is still due, and it is dropped.
        while (m_samples_out < due && !m_failed)
            append(samples[i]);
        m_position->advance(1);
    }
}

void WavFileSink::append(std::uint8_t sample)
{
    if (m_samples_out == wav::kLargestDataSize) {
        std::fprintf(stderr, "VPC_DAC_OUT: %s is full at 4 GiB, the rest is not written\n", m_path.c_str());
        m_failed = true;
        return;
    }
    m_buffer[m_buffered++] = sample;
    ++m_samples_out;
    if (m_buffered == sizeof m_buffer && !flush())
        fail(errno);
}

bool WavFileSink::flush()
{
    // The samples go out before the header counts them. With an empty buffer only the header is
    // written.
    if (!write_all_at(m_fd, m_buffer, m_buffered, kHeaderBytes + m_flushed).ok())
        return false;
    m_flushed += m_buffered;
    m_buffered = 0;
    return write_header();
}

bool WavFileSink::write_header()
{
    const auto header = header_bytes(m_header_rate_hz, static_cast<std::uint32_t>(m_flushed));
    return write_all_at(m_fd, header.data(), header.size(), 0).ok();
}

void WavFileSink::fail(int error_number)
{
    std::fprintf(stderr, "VPC_DAC_OUT: cannot write %s: %s; the rest of the sound is not written\n",
                 m_path.c_str(), std::strerror(error_number));
    m_failed = true;
}

void WavFileSink::finish()
{
    if (m_finished)
        return;
    // Set first, so that the destructor after an explicit finish() neither flushes nor closes the
    // descriptor again.
    m_finished = true;
    remove_emergency_action(m_emergency_slot);
    note_wav_closed(WavRole::dac_output, m_device, m_inode);
    if (!m_failed && !flush())
        fail(errno);
    ::close(m_fd);
}

// Runs from a signal handler or exit(): only pwrite. Writing the buffer at
// its own offset makes this right even if it cut into a flush.
void WavFileSink::on_emergency(void* context)
{
    auto* sink = static_cast<WavFileSink*>(context);
    if (sink->m_finished || sink->m_failed)
        return;
    // Both writes below work from these copies, so the header's size matches the bytes just
    // written.
    const std::size_t buffered = sink->m_buffered;
    const std::uint64_t flushed = sink->m_flushed;
    if (!write_all_at(sink->m_fd, sink->m_buffer, buffered, kHeaderBytes + flushed).ok())
        return;
    const auto header = header_bytes(sink->m_header_rate_hz, static_cast<std::uint32_t>(flushed + buffered));
    write_all_at(sink->m_fd, header.data(), header.size(), 0);
}

}  // namespace host
