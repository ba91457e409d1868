// A WAV file that receives what the DAC played: unsigned 8-bit mono at the
// DAC's playing rate.
//
// The file's rate is the rate of the first write. Samples written later at
// another rate (the divider was changed) are held for as long as they last
// at their own rate, so the file stays true to time: it sounds as the DAC
// did. The header's sizes are brought up to date every time buffered samples
// go to disk and at finish(), and also when the process ends abnormally, so
// a file cut short still reads as far as it got.
//
// The file is one of the run's outputs (run_files.h), held from create()
// to finish(): a new file, created by create_host_files() once every output
// of the run has been checked, starts as an empty recording that says
// 8000 Hz; an existing one is emptied only when the first samples come, so
// a run that plays nothing leaves it as it was. It lies on the host's own
// file system. A write that fails, and a file that reaches 4 GiB, are told
// once through the late notice, and the rest of the sound is not written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bytes/page_buffer.h"
#include "platform/host/files/run_files.h"
#include "platform/sound/rate_converter.h"
#include "platform/sound/sample_stream.h"

namespace devices {

constexpr std::uint32_t kRateOfEmptyRecording = 8000;

class WavFileSink final : public sound::SampleSink {
public:
    // Takes the file as the run's output, or checks the path of a new one
    // (planned for the run); error: one line, null then. late_notice: what
    // the sink says when it can write no more.
    static std::unique_ptr<WavFileSink> create(const std::string& path, host::RunFiles& run_files,
                                               sound::LateNotice late_notice, std::string& error);
    ~WavFileSink() override;
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;

    void write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times, std::uint64_t first) override;
    void finish() override;
    std::string create_host_files() override;

private:
    WavFileSink(host::OutputFile& output, std::string path, host::RunFiles& run_files, sound::LateNotice late_notice);
    void take(host::OutputFile& output);
    // Empties a file that was there and writes the header of an empty
    // recording: the first write of the run.
    host::Status begin();
    void append(std::uint8_t sample);
    host::Status flush();
    host::Status write_header();
    void fail(const host::Error& error);
    static void on_emergency(void* sink);

    std::unique_ptr<host::File> m_file;
    std::string m_path;
    sound::LateNotice m_late_notice;
    host::RunFiles& m_run_files;
    host::RunFiles::Hold m_hold = host::RunFiles::kNoHold;
    bool m_is_regular = false;
    bool m_begun = false;
    std::uint32_t m_header_rate_hz = kRateOfEmptyRecording;
    std::optional<sound::RateConverter> m_position;  // from the first write on
    std::uint64_t m_samples_out = 0;          // flushed and buffered
    std::uint64_t m_flushed = 0;
    // At the place within a page of the file offsets that it is written
    // to (the header's length on from a multiple of its size), so that the
    // host copies it out between equal places.
    static constexpr std::size_t kBufferBytes = 16384;
    pages::PageBuffer m_buffer;
    std::size_t m_buffered = 0;
    bool m_failed = false;
    bool m_finished = false;
    int m_emergency_slot = -1;
};

}  // namespace devices
