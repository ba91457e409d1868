/*
 * Plays and records through one ALSA PCM with blocking transfers of whole frames. A handle from
 * open() must go through one of the configure functions before any transfer: they choose format
 * and rate through set_up(), which also learns the period size. Capture tries multiples of the
 * wanted rate, playback a fixed rate and then the highest the device reports. ALSA error codes are
 * passed up inside the class and turned into text for the caller.
 */
#include "platform/host/audio/linux_alsa_pcm.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "facts/shown_text.h"
#include "platform/host/audio/capture_repeats.h"

namespace host {

namespace {

constexpr unsigned kLatencyMicroseconds = 100000;  // four periods of 25 ms
constexpr double kHighestDeviceRateHz = 384000;
constexpr unsigned kPlaybackRateHz = 48000;
constexpr std::size_t kPlaybackFrameBytes = 2;

}  // namespace

std::unique_ptr<AlsaPcm> AlsaPcm::open(int stream, const std::string& device, std::string& why)
{
    const alsa::Library* library = alsa::library(why);
    if (library == nullptr)
        return nullptr;
    alsa::Pcm* pcm = nullptr;
    // Not blocking while it opens, so a busy device does not hang the start;
    // blocking for the transfers.
    int error = library->pcm_open(&pcm, device.c_str(), stream, alsa::kOpenNonblocking);
    if (error == 0) {
        error = library->pcm_nonblock(pcm, 0);
        // No AlsaPcm owns the handle yet, so it has to be closed here.
        if (error != 0)
            library->pcm_close(pcm);
    }
    if (error != 0) {
        why = "cannot open the ALSA device " + facts::shown_text(device) + ": " + library->strerror(error);
        return nullptr;
    }
    return std::unique_ptr<AlsaPcm>(new AlsaPcm(library, pcm, device));
}

std::unique_ptr<PcmDevice> PcmDevice::open(PcmStream stream, const std::string& device, std::string& why)
{
    return AlsaPcm::open(stream == PcmStream::capture ? alsa::kStreamCapture : alsa::kStreamPlayback, device, why);
}

AlsaPcm::~AlsaPcm() { m_library->pcm_close(m_pcm); }

std::string AlsaPcm::describe(int error) const
{
    return "ALSA device " + m_device + ": " + m_library->strerror(error);
}

// The rate and period fields change only once both ALSA calls have succeeded, so a refused attempt
// leaves them as they were.
int AlsaPcm::set_up(int format, unsigned rate_hz, bool resample)
{
    int error = m_library->pcm_set_params(m_pcm, format, alsa::kAccessReadWriteInterleaved, 1, rate_hz,
                                          resample ? 1 : 0, kLatencyMicroseconds);
    if (error != 0)
        return error;
    unsigned long buffer_frames = 0;
    unsigned long period_frames = 0;
    error = m_library->pcm_get_params(m_pcm, &buffer_frames, &period_frames);
    if (error != 0)
        return error;
    if (period_frames == 0)
        return -EINVAL;
    m_device_rate_hz = rate_hz;
    m_period_frames = period_frames;
    return 0;
}

bool AlsaPcm::configure_capture(double rate_hz, std::string& why)
{
    // Reported as it stands if there is no multiple to try; otherwise the message carries the
    // error of the last attempt.
    int error = -EINVAL;
    for (unsigned k : capture_repeats_to_try(rate_hz)) {
        // Rounded after multiplying, to stay closest to the true multiple: 8333.33 Hz with k = 3
        // gives 25000, not 3 * 8333 = 24999.
        error = set_up(alsa::kFormatU8, static_cast<unsigned>(std::lround(k * rate_hz)), true);
        if (error == 0) {
            m_repeat = k;
            return true;
        }
    }
    why = describe(error) + " (unsigned 8-bit mono at " + std::to_string(std::lround(rate_hz)) +
          " Hz or a multiple of it)";
    return false;
}

// Starts from all configurations the device has and narrows them step by step, so the maximum must
// be read last. The parameters are only queried here, not installed on the device.
unsigned AlsaPcm::highest_playback_rate_hz()
{
    alsa::HwParams* params = nullptr;
    if (m_library->hw_params_malloc(&params) != 0)
        return 0;
    unsigned rate_hz = 0;
    int direction = 0;
    const bool known = m_library->hw_params_any(m_pcm, params) >= 0 &&
                       m_library->hw_params_set_rate_resample(m_pcm, params, 0) == 0 &&
                       m_library->hw_params_set_format(m_pcm, params, alsa::kFormatS16LittleEndian) == 0 &&
                       m_library->hw_params_set_channels(m_pcm, params, 1) == 0 &&
                       m_library->hw_params_get_rate_max(params, &rate_hz, &direction) == 0;
    m_library->hw_params_free(params);
    if (!known)
        return 0;
    // A negative direction: the highest rate lies just below the one given.
    return direction < 0 && rate_hz > 0 ? rate_hz - 1 : rate_hz;
}

bool AlsaPcm::configure_playback(std::string& why)
{
    m_frame_bytes = kPlaybackFrameBytes;
    int error = set_up(alsa::kFormatS16LittleEndian, kPlaybackRateHz, false);
    if (error != 0) {
        // The cap bounds what is asked for: a reported 768000 is tried as 384000. An unknown rate
        // comes back as 0, which skips the second attempt and keeps the first one's error.
        const auto highest = static_cast<unsigned>(std::min<double>(highest_playback_rate_hz(), kHighestDeviceRateHz));
        if (highest > 0 && highest != kPlaybackRateHz)
            error = set_up(alsa::kFormatS16LittleEndian, highest, false);
    }
    if (error == 0)
        return true;
    why = describe(error) + " (signed 16-bit mono at " + std::to_string(kPlaybackRateHz) +
          " Hz or the highest rate it runs)";
    return false;
}

// A step may move fewer frames than asked: with count 1200 and 500 moved, the next call is
// step(500, 700).
template <class Step>
bool AlsaPcm::transfer_all(std::size_t count, std::string& why, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        long n = step(done, count - done);
        // A successful recovery returns 0, so done stays put and the same frames are tried again.
        // An error it cannot handle comes back negative and ends the transfer.
        if (n < 0)
            n = m_library->pcm_recover(m_pcm, static_cast<int>(n), 1);
        if (n < 0) {
            why = describe(static_cast<int>(n));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AlsaPcm::write_all(const std::uint8_t* frames, std::size_t count, std::string& why)
{
    // done counts frames while the pointer counts bytes: after 500 frames of 2 bytes, writing goes
    // on at byte 1000.
    return transfer_all(count, why, [&](std::size_t done, std::size_t left) {
        return m_library->pcm_writei(m_pcm, frames + done * m_frame_bytes, left);
    });
}

bool AlsaPcm::read_all(std::uint8_t* frames, std::size_t count, std::string& why)
{
    return transfer_all(count, why, [&](std::size_t done, std::size_t left) {
        return m_library->pcm_readi(m_pcm, frames + done * m_frame_bytes, left);
    });
}

void AlsaPcm::drain() { m_library->pcm_drain(m_pcm); }

}  // namespace host
