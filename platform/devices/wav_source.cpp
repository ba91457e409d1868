/*
 * Turns a PCM WAV file into a stream of unsigned 8-bit mono samples at whatever rate the caller
 * asks. open() checks the path, locks the file, has the chunk walker find the sample data and
 * holds the file until the destructor releases it. read() then steps a rate converter through the
 * file; each position is cut to a frame number, which sample_at() looks up in a small cache of
 * mixed samples, and load_chunk_at() refills that cache when the frame lies outside it. Frames
 * past the end, and ones that cannot be read, come out as silence.
 */
#include "platform/devices/wav_source.h"

#include "bytes/page_buffer.h"
#include "facts/dac_levels.h"
#include "facts/shown_text.h"
#include "wav/chunk_walker.h"
#include "wav/wav_header.h"

namespace devices {

namespace {

constexpr std::size_t kChunkFrames = 4096;

// Any PCM file, also in the extensible form and with chunks at even
// offsets; 1 to 4 bytes a sample, any number of channels.
constexpr wav::WalkRules kReadableLayout{
    .printable_ids = false,
    .pad_to_even = true,
    .single_format = false,
    .extended_format = true,
    .limits = wav::FormatLimits{.max_channels = UINT16_MAX, .max_bits_per_sample = 32, .max_frame_bytes = UINT32_MAX},
};

// The file read straight on from its start, for the chunk walker.
class FileFromStart final : public wav::ByteSource {
public:
    explicit FileFromStart(host::File& file) : m_file(file) {}

    std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) override
    {
        const host::Result<std::size_t> got = m_file.read_at(bytes, count, m_position);
        if (!got.ok())
            return std::nullopt;
        m_position += got.value();
        return got.value();
    }
    bool skip(std::uint64_t count) override
    {
        // Nothing is read, so a skip beyond the end of the file also succeeds; the end shows only
        // at the next read.
        m_position += count;
        return true;
    }

private:
    host::File& m_file;
    std::uint64_t m_position = 0;
};

std::string why_refused(const wav::ChunkWalk& walk)
{
    const wav::StoredFormat& format = walk.format;
    switch (walk.refusal) {
    case wav::Refusal::none: break;
    case wav::Refusal::read_failed: return "it cannot be read";
    case wav::Refusal::skip_failed: return "it ends inside a chunk";
    case wav::Refusal::not_wave_file: return "it is not a RIFF WAVE file";
    case wav::Refusal::no_format: return "it has no format chunk";
    case wav::Refusal::no_data: return "it has no data chunk";
    case wav::Refusal::unprintable_id: return "a chunk's name is not printable";
    case wav::Refusal::second_format: return "it has a second format chunk";
    case wav::Refusal::data_before_format: return "its data chunk comes before its format chunk";
    case wav::Refusal::format_size: return "its format chunk is too short";
    case wav::Refusal::format_cut_short: return "it ends inside its format chunk";
    case wav::Refusal::not_pcm: return "it is not PCM";
    case wav::Refusal::format_out_of_range:
        return "its format (" + std::to_string(format.channels) + " channels, " + std::to_string(format.sample_rate) +
               " Hz, " + std::to_string(format.bits_per_sample) +
               " bits) is not one of 1 to 32 bits at a rate above 0";
    }
    return "";
}

}  // namespace

std::optional<WavInputFormat> read_wav_input_format(host::File& file, std::uint64_t file_size, std::string& why)
{
    FileFromStart source(file);
    const wav::ChunkWalk walk = wav::walk_chunks(source, kReadableLayout);
    if (walk.refusal != wav::Refusal::none) {
        why = why_refused(walk);
        return std::nullopt;
    }
    WavInputFormat format;
    format.channels = walk.format.channels;
    format.rate_hz = walk.format.sample_rate;
    format.bytes_per_sample = wav::bytes_per_sample(walk.format.bits_per_sample);
    // A size of 0 or one past the end: the samples run to the end.
    const std::uint64_t rest = file_size > walk.data_offset ? file_size - walk.data_offset : 0;
    // With 1000 bytes in the file and the data at 44, a stored size of 0 or 2000 gives 956 bytes,
    // while a stored 500 stays 500.
    const std::uint64_t data_bytes = walk.data_size == 0 || walk.data_size > rest ? rest : walk.data_size;
    format.data_offset = walk.data_offset;
    format.frames = data_bytes / (std::uint64_t{format.bytes_per_sample} * format.channels);
    return format;
}

std::uint8_t mix_frame_to_u8(const std::uint8_t* frame, std::uint16_t channels, std::uint16_t bytes_per_sample)
{
    std::int64_t sum = 0;
    for (std::uint16_t c = 0; c < channels; ++c) {
        const std::uint8_t* sample = frame + std::size_t{c} * bytes_per_sample;
        std::int64_t value = 0;
        for (int i = bytes_per_sample - 1; i >= 0; --i)
            value = value << 8 | sample[i];
        // One-byte samples are unsigned around 128, wider ones two's complement. In 16 bits, the
        // raw 8000h is 32768, which is at the limit, so 65536 comes off and -32768 is left.
        if (bytes_per_sample == 1)
            value -= 128;
        else if (value >= std::int64_t{1} << (8 * bytes_per_sample - 1))
            value -= std::int64_t{1} << (8 * bytes_per_sample);
        sum += value;
    }
    // Division cuts toward zero, so a negative sum with a remainder needs one less: -3 over 2
    // channels gives -1, then -2.
    std::int64_t mean = sum / channels;
    if (sum % channels != 0 && sum < 0)
        --mean;
    // The shift keeps the top byte with its sign, and 128 moves it to the unsigned range: in 16
    // bits, -32768 gives 0, 0 gives 128 and 32767 gives 255.
    return static_cast<std::uint8_t>((mean >> (8 * (bytes_per_sample - 1))) + 128);
}

std::unique_ptr<WavFileSource> WavFileSource::open(const std::string& path, host::RunFiles& run_files,
                                                   std::string& error)
{
    host::FileSystem& files = host::host_file_system();
    const std::string shown = facts::shown_text(path);
    // Asked by path before opening, because opening a FIFO or a device could already block or have
    // an effect.
    const host::Result<host::FileStatus> found = files.status(path);
    if (!found.ok()) {
        error = "cannot open " + shown + ": " + found.error().text();
        return nullptr;
    }
    if (!found.value().is_regular()) {
        error = "cannot read " + shown + ": it is not a regular file";
        return nullptr;
    }
    // Compared by the file's identity, not its path, so another name for the same output is caught
    // as well.
    if (const std::optional<host::FileHolder> writer = run_files.writer(found.value().identity)) {
        error = "cannot read " + shown + ": it is the file that " + host::holder_name(*writer) + " writes";
        return nullptr;
    }
    // Without waiting, in case a FIFO took the file's place meanwhile.
    host::Result<std::unique_ptr<host::File>> opened = files.open(path, {host::FileAccess::read, false, true, true});
    if (!opened.ok()) {
        error = "cannot open " + shown + ": " + opened.error().text();
        return nullptr;
    }
    std::unique_ptr<host::File> file = std::move(opened.value());
    std::string why;
    std::optional<WavInputFormat> format;
    // The opened file is asked again: the path may have come to name another file since the first
    // check, and the size must be that of the file being read.
    const host::Result<host::FileStatus> status = file->status();
    // Locked shared for the run, as a program's input held with writing
    // denied is, so that no other of these programs empties or writes it
    // under the recording.
    if (!status.ok() || !status.value().is_regular())
        why = "it is not a regular file";
    else if (!file->try_lock(host::FileLock::shared))
        why = "another program has it open for writing";
    else
        format = read_wav_input_format(*file, status.value().size_bytes, why);
    if (!format) {
        error = "cannot read " + shown + ": " + why;
        return nullptr;
    }
    const host::RunFiles::Hold hold = run_files.hold(status.value(), host::FileHolder::dac_input, {false, true});
    return std::unique_ptr<WavFileSource>(new WavFileSource(std::move(file), *format, run_files, hold));
}

WavFileSource::WavFileSource(std::unique_ptr<host::File> file, const WavInputFormat& format,
                             host::RunFiles& run_files, host::RunFiles::Hold hold)
    : m_file(std::move(file)), m_format(format), m_run_files(run_files), m_hold(hold), m_position(format.rate_hz)
{
}

WavFileSource::~WavFileSource()
{
    m_run_files.release(m_hold);
}

void WavFileSource::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    m_position.set_source_rate(rate_hz);
    for (std::size_t i = 0; i < count; ++i) {
        // The position counts in file frames and is cut to a whole one. An 8000 Hz file read at
        // 16000 Hz gives 0, 0.5, 1 and 1.5, so frames 0, 0, 1 and 1.
        const double position = m_position.position_after(0);
        out[i] = position < static_cast<double>(m_format.frames)
                     ? sample_at(static_cast<std::uint64_t>(position))
                     : facts::kSilentSample;
        m_position.advance(1);
    }
}

// A fresh converter starts at position 0; the cached chunk may stay, since sample_at() reloads
// when frame 0 lies before it.
void WavFileSource::recording_starts() { m_position = sound::RateConverter(m_format.rate_hz); }

std::uint8_t WavFileSource::sample_at(std::uint64_t frame)
{
    if (frame < m_chunk_first || frame >= m_chunk_first + m_chunk.size())
        load_chunk_at(frame);
    // Still outside after loading when the read failed or came up short. The chunk is then empty
    // or short, so the next request beyond it tries the file again.
    return frame - m_chunk_first < m_chunk.size() ? m_chunk[frame - m_chunk_first] : facts::kSilentSample;
}

// Frames are asked for in rising order, so the file is read straight on,
// a chunk at a time, jumping ahead only where the DAC samples slower.
void WavFileSource::load_chunk_at(std::uint64_t frame)
{
    const std::size_t frame_bytes = std::size_t{m_format.bytes_per_sample} * m_format.channels;
    // Needs frame below m_format.frames, which read() checks, or the subtraction would wrap. At
    // frame 8192 of 10000 it asks for 1808 frames, not 4096.
    const std::uint64_t wanted = std::min<std::uint64_t>(kChunkFrames, m_format.frames - frame);
    // Read straight into a buffer at the file offset's place within a page,
    // so that the host's copy runs between equal places.
    const std::uint64_t offset = m_format.data_offset + frame * frame_bytes;
    const std::size_t bytes = static_cast<std::size_t>(wanted) * frame_bytes;
    const pages::PageBuffer raw(bytes, pages::place_in_page(offset));
    const host::Result<std::size_t> read = m_file->read_at(raw.data(), bytes, offset);
    // A failed read counts as no frames, and a frame only partly read is left out.
    const std::size_t got = read.ok() ? read.value() / frame_bytes : 0;
    m_chunk.resize(got);
    for (std::size_t i = 0; i < got; ++i)
        m_chunk[i] = mix_frame_to_u8(raw.data() + i * frame_bytes, m_format.channels, m_format.bytes_per_sample);
    m_chunk_first = frame;
}

}  // namespace devices
