// A WAV file at the DAC's input: any PCM WAV of 1 to 4 bytes per sample and
// any number of channels, mixed to mono and narrowed to unsigned 8 bits, and
// played to the DAC at whatever rate it samples by holding each file sample
// for as long as it lasts. Every recording starts at the file's first
// sample; past the end of the file the input is silent. Only a regular file
// is read (a FIFO or a socket is refused without being opened), and the run
// holds it with writing denied (run_files.h): none of its outputs takes it,
// and its host lock, shared, keeps every other of these programs from
// creating or writing it; one that another of them writes is refused.
// It lies on the host's own file system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/files/file.h"
#include "platform/host/files/run_files.h"
#include "platform/sound/rate_converter.h"
#include "platform/sound/sample_stream.h"

namespace devices {

struct WavInputFormat {
    std::uint16_t channels = 0;
    std::uint32_t rate_hz = 0;
    std::uint16_t bytes_per_sample = 0;
    std::uint64_t data_offset = 0;
    std::uint64_t frames = 0;
};

// Walks the chunks up to the sample data. The data chunk's size is used
// where it is set and fits the file; a size of 0 (a recording never
// completed) means everything up to the end of the file. why: what is
// wrong, when nothing.
std::optional<WavInputFormat> read_wav_input_format(host::File& file, std::uint64_t file_size, std::string& why);

// One frame as an unsigned 8-bit mono sample: the mean of its channels
// (rounded down), then its top 8 bits.
std::uint8_t mix_frame_to_u8(const std::uint8_t* frame, std::uint16_t channels, std::uint16_t bytes_per_sample);

class WavFileSource final : public sound::SampleSource {
public:
    // error: one line that says what is wrong with the file; null then.
    static std::unique_ptr<WavFileSource> open(const std::string& path, host::RunFiles& run_files, std::string& error);
    ~WavFileSource() override;
    WavFileSource(const WavFileSource&) = delete;
    WavFileSource& operator=(const WavFileSource&) = delete;

    void read(std::uint8_t* out, std::size_t count, double rate_hz) override;
    void recording_starts() override;

private:
    WavFileSource(std::unique_ptr<host::File> file, const WavInputFormat& format, host::RunFiles& run_files,
                  host::RunFiles::Hold hold);
    std::uint8_t sample_at(std::uint64_t frame);
    void load_chunk_at(std::uint64_t frame);

    std::unique_ptr<host::File> m_file;
    WavInputFormat m_format;
    host::RunFiles& m_run_files;
    host::RunFiles::Hold m_hold;
    sound::RateConverter m_position;
    std::vector<std::uint8_t> m_chunk;  // mono samples from m_chunk_first on
    std::uint64_t m_chunk_first = 0;
};

}  // namespace devices
