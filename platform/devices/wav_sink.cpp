/*
 * Streams 8-bit samples into a WAV file at one fixed rate, repeating or dropping them where the
 * source's rate differs. write() works out how many file samples each incoming one covers,
 * append() collects them in a buffer, and flush() puts the buffer on disk and then rewrites the
 * header with the new size. The file is begun once, by create_host_files() if new or by the first
 * write() if it was there. m_failed and m_finished each shut off further samples, and the
 * emergency action reads the same buffer and counters.
 */
#include "platform/devices/wav_sink.h"

#include <array>
#include <cmath>

#include "facts/shown_text.h"
#include "platform/host/signals/emergency_actions.h"
#include "wav/wav_header.h"

namespace devices {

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

std::unique_ptr<WavFileSink> WavFileSink::create(const std::string& path, host::RunFiles& run_files,
                                                 sound::LateNotice late_notice, std::string& error)
{
    // The last argument, false, leaves a missing file uncreated: the result is then good but
    // carries no open file, only the path that the constructor plans.
    host::OutputFile output =
        run_files.open_output(host::host_file_system(), path, host::FileHolder::dac_output, false);
    if (!output.ok()) {
        error = "cannot create " + facts::shown_text(path) + ": " + host::refusal_reason(output);
        return nullptr;
    }
    return std::unique_ptr<WavFileSink>(new WavFileSink(output, path, run_files, std::move(late_notice)));
}

WavFileSink::WavFileSink(host::OutputFile& output, std::string path, host::RunFiles& run_files,
                         sound::LateNotice late_notice)
    : m_path(std::move(path)),
      m_late_notice(std::move(late_notice)),
      m_run_files(run_files),
      m_buffer(kBufferBytes, pages::place_in_page(kHeaderBytes))
{
    if (output.file)
        take(output);
    else
        run_files.plan(output.new_path, host::FileHolder::dac_output);
    // Keeps a bare pointer to this object, so finish() has to take the action out before the
    // object goes.
    m_emergency_slot = host::add_emergency_action(on_emergency, this);
}

void WavFileSink::take(host::OutputFile& output)
{
    m_file = std::move(output.file);
    m_hold = m_run_files.hold(output.status, host::FileHolder::dac_output, {true, true});
    m_is_regular = output.is_regular();
}

std::string WavFileSink::create_host_files()
{
    if (m_file)
        return {};
    host::OutputFile output = m_run_files.open_output(host::host_file_system(), m_path, host::FileHolder::dac_output);
    m_run_files.drop_plan(host::FileHolder::dac_output);
    // Set before anything can go wrong and cleared only at the end, so that an early return leaves
    // write() ignoring samples and finish() writing nothing.
    m_failed = true;
    if (!output.ok())
        return "VPC_DAC_OUT: cannot create " + facts::shown_text(m_path) + ": " + host::refusal_reason(output);
    take(output);
    if (const host::Status begun = begin(); !begun.ok())
        return "VPC_DAC_OUT: cannot write " + facts::shown_text(m_path) + ": " + begun.error().text();
    m_failed = false;
    return {};
}

host::Status WavFileSink::begin()
{
    if (m_is_regular) {
        if (const host::Status cut = m_file->truncate(0); !cut.ok())
            return cut;
    }
    m_begun = true;
    return write_header();
}

WavFileSink::~WavFileSink()
{
    finish();
}

void WavFileSink::write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times, std::uint64_t)
{
    if (m_finished || m_failed || count == 0)
        return;
    // A new file that nobody had created at the start is created now.
    if (!m_file) {
        if (const std::string why = create_host_files(); !why.empty()) {
            m_late_notice(why + "; the rest of the sound is not written");
            return;
        }
    }
    if (!m_begun) {
        if (const host::Status begun = begin(); !begun.ok()) {
            fail(begun.error());
            return;
        }
    }
    const double rate_hz = times.rate_hz();
    // The first write fixes the file's rate. The header that begin() wrote still says
    // kRateOfEmptyRecording until the next flush rewrites it.
    if (!m_position) {
        m_position.emplace(rate_hz);
        m_header_rate_hz = static_cast<std::uint32_t>(std::lround(rate_hz));
    }
    m_position->set_source_rate(rate_hz);
    for (std::size_t i = 0; i < count && !m_failed; ++i) {
        // Each file sample takes the value held at its own instant.
        const auto due = static_cast<std::uint64_t>(std::ceil(m_position->position_after(1)));
        // At half the file's rate a sample lasts two file samples, so the first has due 2 and is
        // appended twice. At double the rate, 0.5 and 1.0 both round up to 1: the first sample is
        // appended, the second dropped.
        while (m_samples_out < due && !m_failed)
            append(samples[i]);
        m_position->advance(1);
    }
}

void WavFileSink::append(std::uint8_t sample)
{
    // m_samples_out counts buffered samples too, so the limit is met before the 32-bit size in the
    // header could overflow.
    if (m_samples_out == wav::kLargestDataSize) {
        m_late_notice("VPC_DAC_OUT: " + facts::shown_text(m_path) + " is full at 4 GiB, the rest is not written");
        m_failed = true;
        return;
    }
    m_buffer.data()[m_buffered++] = sample;
    ++m_samples_out;
    if (m_buffered == kBufferBytes) {
        if (const host::Status flushed = flush(); !flushed.ok())
            fail(flushed.error());
    }
}

host::Status WavFileSink::flush()
{
    // Samples go first and the header after, so the size on disk does not claim bytes not yet
    // written. The counters move only after a successful write.
    if (const host::Written written = m_file->write_at(m_buffer.data(), m_buffered, kHeaderBytes + m_flushed); !written.ok())
        return host::Status::failure(written.error);
    m_flushed += m_buffered;
    m_buffered = 0;
    return write_header();
}

host::Status WavFileSink::write_header()
{
    const auto header = header_bytes(m_header_rate_hz, static_cast<std::uint32_t>(m_flushed));
    if (const host::Written written = m_file->write_at(header.data(), header.size(), 0); !written.ok())
        return host::Status::failure(written.error);
    return {};
}

void WavFileSink::fail(const host::Error& error)
{
    m_late_notice("VPC_DAC_OUT: cannot write " + facts::shown_text(m_path) + ": " + error.text() +
                  "; the rest of the sound is not written");
    m_failed = true;
}

void WavFileSink::finish()
{
    // The destructor calls this again after an explicit finish(), and the hold must not be
    // released twice.
    if (m_finished)
        return;
    m_finished = true;
    host::remove_emergency_action(m_emergency_slot);
    if (m_begun && !m_failed) {
        if (const host::Status flushed = flush(); !flushed.ok())
            fail(flushed.error());
    }
    m_run_files.release(m_hold);
    m_run_files.drop_plan(host::FileHolder::dac_output);
    if (m_file)
        m_file->close();
}

// Runs from a signal handler or exit(): only positional writes. Writing the
// buffer at its own offset makes this right even if it cut into a flush.
void WavFileSink::on_emergency(void* context)
{
    auto* sink = static_cast<WavFileSink*>(context);
    if (sink->m_finished || sink->m_failed || !sink->m_begun)
        return;
    // The counters are only read here. With 16384 bytes flushed and 100 buffered, the 100 go right
    // after the flushed ones and the header says 16484.
    const std::size_t buffered = sink->m_buffered;
    const std::uint64_t flushed = sink->m_flushed;
    if (!sink->m_file->write_at(sink->m_buffer.data(), buffered, kHeaderBytes + flushed).ok())
        return;
    const auto header = header_bytes(sink->m_header_rate_hz, static_cast<std::uint32_t>(flushed + buffered));
    sink->m_file->write_at(header.data(), header.size(), 0);
}

}  // namespace devices
