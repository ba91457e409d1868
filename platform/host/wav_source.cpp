/*
 * Feeds the DAC's input from a PCM WAV file, at whatever rate the DAC samples. Opening checks the
 * path, walks the file's chunks up to the sound data and registers a hold on the file with the
 * run's files, which the destructor gives back. Reading steps a rate converter through the file,
 * picks the frame at each sample's instant and takes it from a chunk of frames already mixed down
 * to unsigned 8-bit mono. Past the last frame, or where the file cannot be read, it gives silence,
 * so reading reports no errors.
 */
#include "platform/host/wav_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bytes/little_endian.h"
#include "platform/config/shown_text.h"
#include "wav/wav_header.h"

namespace host {

namespace {

// The extensible form of the format chunk, whose sub-format says PCM.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Frames, not bytes: for 16-bit stereo a full chunk reads 4096 * 4 = 16384 bytes.
constexpr std::size_t kChunkFrames = 4096;

bool read_bytes(std::FILE* file, std::uint8_t* bytes, std::size_t count)
{
    return std::fread(bytes, 1, count, file) == count;
}

// Seeking past the end of a regular file succeeds, so a chunk that claims more than the file holds
// is noticed only when the next chunk header cannot be read.
bool skip_bytes(std::FILE* file, std::uint64_t count)
{
    return fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0;
}

// A fmt body of 16 bytes or more: plain PCM, or the extensible form whose
// sub-format is PCM.
bool read_format_body(std::FILE* file, std::uint32_t size, WavInputFormat& format, std::string& why)
{
    if (size < wav::kFmtSize) {
        why = "its format chunk is too short";
        return false;
    }
    // Forty bytes hold the whole extensible form. Anything longer is skipped, so that the file
    // stands at the end of the body, where the caller expects it.
    std::uint8_t body[40] = {};
    const std::uint32_t kept = size < sizeof body ? size : static_cast<std::uint32_t>(sizeof body);
    if (!read_bytes(file, body, kept) || !skip_bytes(file, size - kept)) {
        why = "it ends inside its format chunk";
        return false;
    }
    std::uint16_t tag = little_endian::get_u16(body);
    // The sub-format begins at offset 24 and its first two bytes carry the real format tag, hence
    // the 26 bytes needed.
    if (tag == kFormatExtensible && kept >= 26)
        tag = little_endian::get_u16(body + 24);
    format.channels = little_endian::get_u16(body + 2);
    format.rate_hz = little_endian::get_u32(body + 4);
    const std::uint16_t bits = little_endian::get_u16(body + 14);
    format.bytes_per_sample = wav::bytes_per_sample(bits);
    if (tag != wav::kFormatPcm) {
        why = "it is not PCM";
        return false;
    }
    // Zero channels or zero bits must not pass: the frame count is found by dividing by the size
    // of a frame.
    if (format.channels == 0 || format.rate_hz == 0 || bits == 0 || format.bytes_per_sample > 4) {
        why = "its format (" + std::to_string(format.channels) + " channels, " + std::to_string(format.rate_hz) +
              " Hz, " + std::to_string(bits) + " bits) is not one of 1 to 32 bits at a rate above 0";
        return false;
    }
    return true;
}

}  // namespace

// Takes the chunks in file order and stops at the data chunk, skipping those it does not know. The
// format has to come first, because the frame count depends on it. On failure, why holds a phrase
// that open() puts after the file's name.
std::optional<WavInputFormat> read_wav_input_format(std::FILE* file, std::uint64_t file_size, std::string& why)
{
    std::uint8_t preamble[12];
    if (!read_bytes(file, preamble, sizeof preamble) || !wav::same_id(preamble, wav::kRiffId) ||
        !wav::same_id(preamble + 8, wav::kWaveId)) {
        why = "it is not a RIFF WAVE file";
        return std::nullopt;
    }
    WavInputFormat format;
    bool have_format = false;
    // Follows the file position by hand, so that the data's offset is known once its chunk header
    // has been read.
    std::uint64_t at = sizeof preamble;
    for (;;) {
        std::uint8_t header[8];
        if (!read_bytes(file, header, sizeof header)) {
            why = have_format ? "it has no data chunk" : "it has no format chunk";
            return std::nullopt;
        }
        at += sizeof header;
        const std::uint32_t size = little_endian::get_u32(header + 4);
        const std::uint32_t pad = size & 1u;  // chunks are laid out at even offsets
        if (wav::same_id(header, wav::kDataId)) {
            if (!have_format) {
                why = "its data chunk comes before its format chunk";
                return std::nullopt;
            }
            const std::uint64_t rest = file_size > at ? file_size - at : 0;
            // A size of zero, or one beyond the end of the file, is taken as "up to the end". With
            // data at 44 in a file of 1044 bytes, sizes 0 and 5000 both give 1000 bytes, while 600
            // stays 600.
            const std::uint64_t data_bytes = size == 0 || size > rest ? rest : size;
            format.data_offset = at;
            // The division drops an incomplete last frame: 1001 bytes of 4-byte frames make 250
            // frames.
            format.frames = data_bytes / (std::uint64_t{format.bytes_per_sample} * format.channels);
            return format;
        }
        if (wav::same_id(header, wav::kFmtId)) {
            if (!read_format_body(file, size, format, why))
                return std::nullopt;
            have_format = true;
            if (!skip_bytes(file, pad)) {
                why = "it ends inside a chunk";
                return std::nullopt;
            }
        } else if (!skip_bytes(file, std::uint64_t{size} + pad)) {
            why = "it ends inside a chunk";
            return std::nullopt;
        }
        at += std::uint64_t{size} + pad;
    }
}

// Averages the channels at their full width and only then keeps the top eight bits, so that no
// channel is rounded by itself.
std::uint8_t mix_frame_to_u8(const std::uint8_t* frame, std::uint16_t channels, std::uint16_t bytes_per_sample)
{
    std::int64_t sum = 0;
    for (std::uint16_t c = 0; c < channels; ++c) {
        const std::uint8_t* sample = frame + std::size_t{c} * bytes_per_sample;
        std::int64_t value = 0;
        for (int i = bytes_per_sample - 1; i >= 0; --i)
            value = value << 8 | sample[i];
        // WAV samples of one byte are unsigned around 128; wider ones are two's complement, and
        // their sign is restored here. The 16-bit value FFFFh is 65535 - 65536 = -1.
        if (bytes_per_sample == 1)
            value -= 128;
        else if (value >= std::int64_t{1} << (8 * bytes_per_sample - 1))
            value -= std::int64_t{1} << (8 * bytes_per_sample);
        sum += value;
    }
    // Division rounds toward zero, so negative means are corrected downward, the way the shift
    // below rounds: a sum of -3 over 2 channels gives -1, then -2.
    std::int64_t mean = sum / channels;
    if (sum % channels != 0 && sum < 0)
        --mean;
    // For 16 bits, -32768 becomes -128 and then 0, a mean of 0 becomes 128, and 32767 becomes 127
    // and then 255.
    return static_cast<std::uint8_t>((mean >> (8 * (bytes_per_sample - 1))) + 128);
}

std::unique_ptr<WavFileSource> WavFileSource::open(const std::string& path, RunFiles& run_files,
                                                   std::string& error)
{
    const std::string shown = config::shown_text(path);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot open " + shown + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read " + shown + ": it is not a regular file";
        return nullptr;
    }
    if (const std::optional<FileHolder> writer = run_files.writer(FileIdentity::of(info))) {
        error = "cannot read " + shown + ": it is the file that " + holder_name(*writer) + " writes";
        return nullptr;
    }
    // Without waiting, in case a FIFO took the file's place meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        // The message is made before the close, which may change errno.
        error = "cannot open " + shown + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    std::string why;
    std::optional<WavInputFormat> format;
    // The path may lead to another file since the first check, so the kind and size are taken
    // again from the descriptor itself.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        why = "it is not a regular file";
    else
        format = read_wav_input_format(file, static_cast<std::uint64_t>(info.st_size), why);
    if (!format) {
        std::fclose(file);
        error = "cannot read " + shown + ": " + why;
        return nullptr;
    }
    // The hold is taken last, so that none of the failures above has to release it.
    const RunFiles::Hold hold = run_files.hold(info, FileHolder::dac_input, {false, true});
    return std::unique_ptr<WavFileSource>(new WavFileSource(file, *format, run_files, hold));
}

WavFileSource::WavFileSource(std::FILE* file, const WavInputFormat& format, RunFiles& run_files,
                             RunFiles::Hold hold)
    : m_file(file), m_format(format), m_run_files(run_files), m_hold(hold), m_position(format.rate_hz)
{
}

WavFileSource::~WavFileSource()
{
    // The source keeps only a reference to the run's files, which therefore have to outlive it.
    m_run_files.release(m_hold);
    std::fclose(m_file);
}

void WavFileSource::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    m_position.set_source_rate(rate_hz);
    for (std::size_t i = 0; i < count; ++i) {
        // The fraction is cut off, so a frame holds until the next one begins. A file at 22050 Hz
        // read at 11025 Hz gives frames 0, 2, 4.
        const double position = m_position.position_after(0);
        out[i] = position < static_cast<double>(m_format.frames)
                     ? sample_at(static_cast<std::uint64_t>(position))
                     : kSilentSample;
        m_position.advance(1);
    }
}

// Goes back to the first frame. The loaded chunk may stay, since sample_at() checks its range at
// every call.
void WavFileSource::recording_starts() { m_position = RateConverter(m_format.rate_hz); }

std::uint8_t WavFileSource::sample_at(std::uint64_t frame)
{
    // Before the first load the chunk is empty, so this holds for every frame, 0 included.
    if (frame < m_chunk_first || frame >= m_chunk_first + m_chunk.size())
        load_chunk_at(frame);
    return frame - m_chunk_first < m_chunk.size() ? m_chunk[frame - m_chunk_first] : kSilentSample;
}

// Frames are asked for in rising order, so the file is read straight on,
// a chunk at a time, jumping ahead only where the DAC samples slower.
void WavFileSource::load_chunk_at(std::uint64_t frame)
{
    const std::size_t frame_bytes = std::size_t{m_format.bytes_per_sample} * m_format.channels;
    // The frame must lie below the frame count, as read() makes sure; otherwise this unsigned
    // subtraction would wrap.
    const std::uint64_t wanted = std::min<std::uint64_t>(kChunkFrames, m_format.frames - frame);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(wanted) * frame_bytes);
    std::size_t got = 0;
    if (fseeko(m_file, static_cast<off_t>(m_format.data_offset + frame * frame_bytes), SEEK_SET) == 0)
        got = std::fread(raw.data(), frame_bytes, static_cast<std::size_t>(wanted), m_file);
    m_chunk.resize(got);
    for (std::size_t i = 0; i < got; ++i)
        m_chunk[i] = mix_frame_to_u8(raw.data() + i * frame_bytes, m_format.channels, m_format.bytes_per_sample);
    // Set even when nothing was read: the frame then lies at index 0 of an empty chunk, and
    // sample_at() gives silence.
    m_chunk_first = frame;
}

}  // namespace host
