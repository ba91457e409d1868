/*
 * Plays and records mono PCM through winmm by sending four buffers round between the program and
 * the device. Opening only finds the device and makes the event; a configure call then settles the
 * format, opens the device and prepares the buffers, and samples can move only after that. m_next
 * goes round the buffers in the order they were handed over, so a transfer always waits for the
 * one the device has had longest, copies samples, and hands it over again. Closing takes every
 * buffer back before their memory goes.
 */
#include "platform/host/audio/windows_wave_pcm.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

#include "facts/shown_text.h"
#include "platform/host/audio/capture_repeats.h"
#include "platform/host/audio/windows_mix_rate.h"

namespace host {

namespace {

// After the engine's own rate: 48000 Hz, then from the highest down the
// rates sound devices run.
constexpr unsigned kPlaybackRatesHz[] = {48000, 384000, 192000, 176400, 96000, 88200,
                                         44100, 32000,  22050,  16000,  11025, 8000};
constexpr std::size_t kPlaybackFrameBytes = 2;
constexpr std::size_t kCaptureFrameBytes = 1;
constexpr unsigned kPeriodsPerSecond = 40;
// Keeps a period from shrinking to zero frames, with which write_all would never get on. It
// matters only below 640 Hz, since 640 / 40 = 16.
constexpr std::size_t kSmallestPeriodFrames = 16;
// How long the device may keep a buffer of a fortieth of a second before
// it counts as stopped, and how often the wait looks at the buffer.
constexpr ULONGLONG kStallMilliseconds = 2000;
constexpr DWORD kLookMilliseconds = 100;
// The longest device number a name can be.
constexpr std::size_t kLongestNumber = 9;

const char* kind_of(PcmStream stream) { return stream == PcmStream::capture ? "waveIn" : "waveOut"; }

std::string utf8_of(const wchar_t* text)
{
    // The size counts the terminating zero: "Line" gives 5, an empty text 1 and a failed
    // conversion 0. The second call writes that zero into the string too, so it is taken off at
    // the end.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return "";
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

UINT device_count(const winmm::Library& library, PcmStream stream)
{
    return stream == PcmStream::capture ? library.wave_in_get_num_devs() : library.wave_out_get_num_devs();
}

// A device that does not tell its capabilities gets an empty name, which begins with no non-empty
// name, so the search in device_id passes it by.
std::string product_name(const winmm::Library& library, PcmStream stream, UINT id)
{
    if (stream == PcmStream::capture) {
        WAVEINCAPSW caps{};
        return library.wave_in_get_dev_caps(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? utf8_of(caps.szPname) : "";
    }
    WAVEOUTCAPSW caps{};
    return library.wave_out_get_dev_caps(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? utf8_of(caps.szPname) : "";
}

// The device a name stands for (see windows_wave_pcm.h); none, with why,
// where there is no such device.
std::optional<UINT> device_id(const winmm::Library& library, PcmStream stream, const std::string& name,
                              std::string& why)
{
    const UINT count = device_count(library, stream);
    if (count == 0) {
        why = "Windows has no " + std::string(kind_of(stream)) + " device";
        return std::nullopt;
    }
    if (name == "default")
        return WAVE_MAPPER;
    // Nine digits at most keep the conversion in range, since 999999999 fits in 32 bits. A longer
    // run of digits is looked for as a product name, while a short number that is too high, such
    // as 5 with two devices, fails without a search by name.
    const bool number = name.size() <= kLongestNumber &&
                        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
        const auto id = static_cast<UINT>(std::stoul(name));
        if (id < count)
            return id;
    } else {
        for (UINT id = 0; id < count; ++id) {
            // Searching backwards from position 0 can match only at the very beginning; where
            // several devices match, the lowest number wins.
            if (product_name(library, stream, id).rfind(name, 0) == 0)
                return id;
        }
    }
    why = "Windows has no such " + std::string(kind_of(stream)) + " device";
    return std::nullopt;
}

bool is_done(WAVEHDR& header)
{
    // winmm sets the flag from a thread of its own.
    return (std::atomic_ref<DWORD>(header.dwFlags).load() & WHDR_DONE) != 0;
}

}  // namespace

std::unique_ptr<PcmDevice> PcmDevice::open(PcmStream stream, const std::string& device, std::string& why)
{
    return WavePcm::open(stream, device, why);
}

// The device itself is not opened yet, so one that is in use shows up only in a configure call.
// The new object owns the event from here on, but only borrows the library, whose table lasts as
// long as the process.
std::unique_ptr<WavePcm> WavePcm::open(PcmStream stream, const std::string& device, std::string& why)
{
    const winmm::Library* library = winmm::library(why);
    if (library == nullptr)
        return nullptr;
    const std::string cannot_open = "cannot open the " + std::string(kind_of(stream)) + " device " +
                                    facts::shown_text(device) + ": ";
    std::string problem;
    const std::optional<UINT> id = device_id(*library, stream, device, problem);
    if (!id) {
        why = cannot_open + problem;
        return nullptr;
    }
    // Auto-reset: each wait takes one of winmm's signals.
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (event == nullptr) {
        why = cannot_open + "no event to wait on: Windows error " + std::to_string(GetLastError());
        return nullptr;
    }
    return std::unique_ptr<WavePcm>(new WavePcm(library, stream, *id, device, event));
}

// winmm may signal the event as long as the device is open, so the device is closed before the
// event's handle.
WavePcm::~WavePcm()
{
    close();
    CloseHandle(m_event);
}

std::string WavePcm::describe(MMRESULT error) const
{
    wchar_t text[MAXERRORLENGTH] = {};
    const MMRESULT found = m_stream == PcmStream::capture
                               ? m_library->wave_in_get_error_text(error, text, MAXERRORLENGTH)
                               : m_library->wave_out_get_error_text(error, text, MAXERRORLENGTH);
    const std::string said = found == MMSYSERR_NOERROR ? utf8_of(text) : "";
    return std::string(kind_of(m_stream)) + " device " + facts::shown_text(m_device) + ": " +
           (said.empty() ? "error " + std::to_string(error) : said);
}

// A query passes no place for a handle, so m_wave_in and m_wave_out change only when a device is
// really opened. The sizes must agree with each other for PCM: 48000 Hz with 2-byte frames gives
// 96000 bytes a second, a block of 2 and 16 bits.
MMRESULT WavePcm::open_device(std::size_t frame_bytes, unsigned rate_hz, DWORD flags)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = rate_hz;
    format.nAvgBytesPerSec = static_cast<DWORD>(rate_hz * frame_bytes);
    format.nBlockAlign = static_cast<WORD>(frame_bytes);
    format.wBitsPerSample = static_cast<WORD>(8 * frame_bytes);
    const auto callback = reinterpret_cast<DWORD_PTR>(m_event);
    const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
    if (m_stream == PcmStream::capture)
        return m_library->wave_in_open(query ? nullptr : &m_wave_in, m_device_id, &format, callback, 0,
                                       flags | CALLBACK_EVENT);
    return m_library->wave_out_open(query ? nullptr : &m_wave_out, m_device_id, &format, callback, 0,
                                    flags | CALLBACK_EVENT);
}

// After a failure at any step nothing stays open, so the caller may go on to another rate.
MMRESULT WavePcm::set_up(std::size_t frame_bytes, unsigned rate_hz, DWORD flags)
{
    MMRESULT result = open_device(frame_bytes, rate_hz, flags);
    if (result != MMSYSERR_NOERROR)
        return result;
    m_frame_bytes = frame_bytes;
    m_device_rate_hz = rate_hz;
    // A fortieth of a second: 48000 Hz gives 1200 frames, so 2400 bytes a buffer and 9600 in all
    // for playback; 11025 Hz gives 275, the fraction dropped.
    m_period_frames = std::max<std::size_t>(kSmallestPeriodFrames, rate_hz / kPeriodsPerSecond);
    const std::size_t period_bytes = m_period_frames * frame_bytes;
    // The headers point into this memory, so it must not be resized or freed while the device
    // holds them.
    m_memory.assign(kBuffers * period_bytes, 0);
    for (std::size_t i = 0; i < kBuffers && result == MMSYSERR_NOERROR; ++i) {
        WAVEHDR& header = m_headers[i];
        header = WAVEHDR{};
        header.lpData = m_memory.data() + i * period_bytes;
        header.dwBufferLength = static_cast<DWORD>(period_bytes);
        result = m_stream == PcmStream::capture ? m_library->wave_in_prepare_header(m_wave_in, &header, sizeof header)
                                                : m_library->wave_out_prepare_header(m_wave_out, &header, sizeof header);
        // A failure midway ends the loop, and close must unprepare just the headers that got this
        // far.
        if (result == MMSYSERR_NOERROR)
            ++m_prepared;
    }
    if (m_stream == PcmStream::capture) {
        // Queued before the start, so that the first recorded samples have somewhere to go.
        for (std::size_t i = 0; i < kBuffers && result == MMSYSERR_NOERROR; ++i)
            result = hand_over(i);
        if (result == MMSYSERR_NOERROR)
            result = m_library->wave_in_start(m_wave_in);
    }
    if (result != MMSYSERR_NOERROR)
        close();
    return result;
}

bool WavePcm::configure_capture(double rate_hz, std::string& why)
{
    MMRESULT result = WAVERR_BADFORMAT;
    for (unsigned k : capture_repeats_to_try(rate_hz)) {
        // The product is rounded, not the rate: 11111.4 Hz three times is 33334, where rounding
        // first would give 33333.
        const auto device_rate_hz = static_cast<unsigned>(std::lround(k * rate_hz));
        result = open_device(kCaptureFrameBytes, device_rate_hz, WAVE_FORMAT_QUERY);
        if (result == MMSYSERR_NOERROR) {
            result = set_up(kCaptureFrameBytes, device_rate_hz, 0);
            if (result == MMSYSERR_NOERROR) {
                m_repeat = k;
                return true;
            }
            // The device takes this format but could not be set up in it, so the other multiples
            // are not tried and this error is the one reported.
            break;
        }
    }
    why = describe(result) + " (unsigned 8-bit mono at " + std::to_string(std::lround(rate_hz)) +
          " Hz or a multiple of it)";
    return false;
}

bool WavePcm::configure_playback(std::string& why)
{
    // Without WAVE_FORMAT_DIRECT, winmm would convert a rate the device
    // does not run into one it does.
    MMRESULT result = WAVERR_BADFORMAT;
    // Unlike capture, a rate that passes the query but cannot be set up leads on to the next one.
    // After a success the device is open at that rate, so no further rate may be tried; the
    // short-circuit below and any_of both stop there. After a failure of all, result holds the
    // error of the last.
    const auto try_rate = [&](unsigned rate_hz) {
        result = open_device(kPlaybackFrameBytes, rate_hz, WAVE_FORMAT_QUERY | WAVE_FORMAT_DIRECT);
        if (result == MMSYSERR_NOERROR)
            result = set_up(kPlaybackFrameBytes, rate_hz, WAVE_FORMAT_DIRECT);
        return result == MMSYSERR_NOERROR;
    };
    const std::optional<unsigned> mix_rate_hz = shared_mix_rate_hz(*m_library, m_device_id);
    if ((mix_rate_hz && try_rate(*mix_rate_hz)) ||
        std::any_of(std::begin(kPlaybackRatesHz), std::end(kPlaybackRatesHz), try_rate))
        return true;
    why = describe(result) + " (signed 16-bit mono at " + std::to_string(kPlaybackRatesHz[0]) +
          " Hz or the highest rate it runs)";
    return false;
}

MMRESULT WavePcm::hand_over(std::size_t buffer)
{
    WAVEHDR& header = m_headers[buffer];
    // Cleared before the call, because winmm may set the flag at any moment once it has the
    // buffer, and clearing it later could wipe out that news. The other flags, such as the
    // prepared one, must stay.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    const MMRESULT result = m_stream == PcmStream::capture
                                ? m_library->wave_in_add_buffer(m_wave_in, &header, sizeof header)
                                : m_library->wave_out_write(m_wave_out, &header, sizeof header);
    // A buffer that the device refused will never be marked done, so it must not be waited for.
    m_with_device[buffer] = result == MMSYSERR_NOERROR;
    return result;
}

// Returns at once for a buffer the program already holds: one never handed over, or one an earlier
// call has waited for. The time limit counts from the start of this wait.
bool WavePcm::wait_until_done(std::size_t buffer, std::string& why)
{
    if (!m_with_device[buffer])
        return true;
    WAVEHDR& header = m_headers[buffer];
    const ULONGLONG started = GetTickCount64();
    while (!is_done(header)) {
        if (GetTickCount64() - started > kStallMilliseconds) {
            why = std::string(kind_of(m_stream)) + " device " + facts::shown_text(m_device) +
                  ": has kept a buffer for " + std::to_string(kStallMilliseconds / 1000) + " s";
            return false;
        }
        // The signal does not say which buffer is done, so the loop looks at the flag again after
        // each one. The timeout lets the stall check run even if no signal comes.
        WaitForSingleObject(m_event, kLookMilliseconds);
    }
    m_with_device[buffer] = false;
    return true;
}

// Returns once the last samples are queued, not once they are heard; drain waits for that.
bool WavePcm::write_all(const std::uint8_t* frames, std::size_t count, std::string& why)
{
    for (std::size_t done = 0; done < count;) {
        if (!wait_until_done(m_next, why))
            return false;
        WAVEHDR& header = m_headers[m_next];
        // The last buffer may go out short: 3000 frames in periods of 1200 go as 1200, 1200 and
        // 600. The length is therefore set anew each time.
        const std::size_t n = std::min(m_period_frames, count - done);
        std::memcpy(header.lpData, frames + done * m_frame_bytes, n * m_frame_bytes);
        header.dwBufferLength = static_cast<DWORD>(n * m_frame_bytes);
        if (const MMRESULT result = hand_over(m_next); result != MMSYSERR_NOERROR) {
            why = describe(result);
            return false;
        }
        m_next = (m_next + 1) % kBuffers;
        done += n;
    }
    return true;
}

bool WavePcm::read_all(std::uint8_t* frames, std::size_t count, std::string& why)
{
    for (std::size_t done = 0; done < count;) {
        if (!wait_until_done(m_next, why))
            return false;
        const WAVEHDR& header = m_headers[m_next];
        const std::size_t recorded = header.dwBytesRecorded / m_frame_bytes;
        // m_read_at counts frames, which are single bytes in capture. With 200 recorded, two reads
        // of 150 take 150, then the remaining 50 and 100 of the next buffer. A buffer that came
        // back empty gives 0 and is handed over again below.
        const std::size_t n = std::min(recorded - m_read_at, count - done);
        std::memcpy(frames + done * m_frame_bytes, header.lpData + m_read_at * m_frame_bytes, n * m_frame_bytes);
        m_read_at += n;
        done += n;
        // The request is met with samples left over: the buffer stays with the program, and the
        // next call goes on in it without waiting.
        if (m_read_at < recorded)
            continue;
        m_read_at = 0;
        if (const MMRESULT result = hand_over(m_next); result != MMSYSERR_NOERROR) {
            why = describe(result);
            return false;
        }
        m_next = (m_next + 1) % kBuffers;
    }
    return true;
}

// Each buffer has its own time limit, so a stopped device holds this up for about 8 s at most; the
// reason is dropped, as there is no one to give it to.
void WavePcm::drain()
{
    std::string why;
    for (std::size_t i = 0; i < kBuffers; ++i)
        wait_until_done(i, why);
}

// Unpreparing needs a handle that is still open, so closing comes last. Sound not yet played is
// cut off, which is why drain has to come first where the end matters. With nothing open the call
// does no harm, so the destructor can repeat it after a failed set_up.
void WavePcm::close()
{
    // A reset hands every buffer back, so that all can be unprepared.
    if (m_wave_in != nullptr) {
        m_library->wave_in_reset(m_wave_in);
        for (std::size_t i = 0; i < m_prepared; ++i)
            m_library->wave_in_unprepare_header(m_wave_in, &m_headers[i], sizeof m_headers[i]);
        m_library->wave_in_close(m_wave_in);
        m_wave_in = nullptr;
    }
    if (m_wave_out != nullptr) {
        m_library->wave_out_reset(m_wave_out);
        for (std::size_t i = 0; i < m_prepared; ++i)
            m_library->wave_out_unprepare_header(m_wave_out, &m_headers[i], sizeof m_headers[i]);
        m_library->wave_out_close(m_wave_out);
        m_wave_out = nullptr;
    }
    m_prepared = 0;
    m_with_device = {};
}

}  // namespace host
