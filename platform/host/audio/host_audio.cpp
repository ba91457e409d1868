/*
 * Carries the DAC's samples to and from sound devices, each served by its own host thread with a
 * byte ring between it and the caller. In capture the thread reads whole periods, averages them
 * down to the DAC's rate and pushes them; read() pops and waits. In playback write() and hold_to()
 * turn samples and pauses into frames at the device's rate, which send_frames() converts and
 * pushes for the thread to write. A thread that fails sets an atomic flag; the caller's side then
 * gives up for good, reading silence or dropping output.
 */
#include "platform/host/audio/host_audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bytes/little_endian.h"
#include "facts/dac_levels.h"
#include "platform/sound/byte_ring.h"
#include "platform/sound/rate_multiple.h"

namespace host {

namespace {

constexpr double kRingSeconds = 0.5;
constexpr std::size_t kSmallestRing = 4096;
constexpr auto kLongestWait = std::chrono::milliseconds(20);
constexpr auto kStallLimit = std::chrono::seconds(2);
constexpr unsigned kIdleTurnsBeforeShortWrite = 4;  // quarter periods

// Playback frames are signed 16-bit, little-endian.
constexpr std::size_t kFrameBytes = 2;
// Machine time that one pass of the hold covers at most between transfers,
// and DAC samples that one pass takes, so that a long pause or a slow DAC
// never piles frames up in memory.
constexpr timing::Picoseconds kLongestHoldStep = timing::kPicosecondsPerSecond / 10;
constexpr std::size_t kSamplesPerStep = 1024;

std::size_t ring_bytes(double bytes_per_second)
{
    // Playback at 48000 Hz and 2 bytes a frame gets 48000 bytes; 8-bit capture at 8000 Hz comes to
    // 4000 and is raised to 4096.
    return std::max(kSmallestRing, static_cast<std::size_t>(bytes_per_second * kRingSeconds));
}

// A frame of full scale 1 as a 16-bit sample, rounded, clipped where the
// filter overshoots.
void put_frame(double frame, std::uint8_t* bytes)
{
    // Full scale +1 becomes 32768, one past the largest sample, so it too is clipped to 32767.
    const long value = std::clamp(std::lround(frame * 32768.0), -32768L, 32767L);
    little_endian::put_u16(bytes, static_cast<std::uint16_t>(value));
}

// A quarter of a period, the host thread's turn while it waits on the ring.
std::chrono::microseconds quarter_period(const PcmDevice& pcm)
{
    const double seconds = static_cast<double>(pcm.period_frames()) / pcm.device_rate_hz() / 4;
    return std::chrono::microseconds(std::max<long>(500, static_cast<long>(seconds * 1e6)));
}

// How long samples still missing take to arrive (or to make room), within
// sensible bounds.
std::chrono::microseconds time_for(std::size_t samples, double rate_hz)
{
    const auto wanted = std::chrono::microseconds(static_cast<long>(static_cast<double>(samples) / rate_hz * 1e6));
    return std::clamp<std::chrono::microseconds>(wanted, std::chrono::microseconds(500), kLongestWait);
}

}  // namespace

// One set-up capture stream and its host thread.
class CaptureRun {
public:
    CaptureRun(std::unique_ptr<PcmDevice> pcm, double rate_hz)
        : m_pcm(std::move(pcm)), m_rate_hz(rate_hz), m_ring(ring_bytes(rate_hz)), m_thread([this] { loop(); })
    {
    }

    ~CaptureRun()
    {
        // The join waits for a transfer in progress, and must come before the members go, since
        // the thread uses them.
        m_closing.store(true);
        m_thread.join();
    }

    sound::ByteRing& ring() { return m_ring; }
    bool failed() const { return m_failed.load(); }
    const std::string& why() const { return m_why; }  // once failed() is true
    std::chrono::duration<double> ring_duration() const
    {
        return std::chrono::duration<double>(static_cast<double>(m_ring.capacity()) / m_rate_hz);
    }

private:
    void loop()
    {
        const std::size_t period = m_pcm->period_frames();
        const unsigned k = m_pcm->repeat();
        std::vector<std::uint8_t> device(period);
        // A period need not be a multiple of k, and samples left from one can complete a group in
        // the next: with a period of 1000 and k = 3, two left over make 334 groups, not 333.
        std::vector<std::uint8_t> dac(period / k + 1);
        sound::GroupAverager averager(k);
        while (!m_closing.load()) {
            // Waits for room rather than losing samples. A real device that
            // is not read runs over in the meantime, and is recovered.
            if (m_ring.writable() < dac.size()) {
                std::this_thread::sleep_for(quarter_period(*m_pcm));
                continue;
            }
            if (!m_pcm->read_all(device.data(), period, m_why)) {
                // Set after m_why is written: whoever sees the flag may read the string without a
                // lock, as the thread no longer touches it.
                m_failed.store(true);
                return;
            }
            const std::size_t n = averager.average(device.data(), period, dac.data());
            m_ring.push(dac.data(), n);
        }
    }

    std::unique_ptr<PcmDevice> m_pcm;
    double m_rate_hz;
    sound::ByteRing m_ring;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_failed{false};
    std::string m_why;
    std::thread m_thread;  // last: it starts once everything else is there
};

// One set-up playback stream and its host thread, fed with whole frames.
class PlaybackRun {
public:
    explicit PlaybackRun(std::unique_ptr<PcmDevice> pcm)
        : m_pcm(std::move(pcm)),
          m_ring(ring_bytes(static_cast<double>(m_pcm->device_rate_hz()) * kFrameBytes)),
          m_thread([this] { loop(); })
    {
    }

    // Plays what is still in the ring, then lets the device play out.
    ~PlaybackRun()
    {
        m_closing.store(true);
        m_thread.join();
    }

    sound::ByteRing& ring() { return m_ring; }
    unsigned rate_hz() const { return m_pcm->device_rate_hz(); }
    bool failed() const { return m_failed.load(); }
    const std::string& why() const { return m_why; }

private:
    void loop()
    {
        const std::size_t period = m_pcm->period_frames() * kFrameBytes;
        std::vector<std::uint8_t> bytes(period);
        unsigned idle_turns = 0;
        for (;;) {
            // Read before the ring's level: nothing is pushed once closing is set, so a level
            // taken afterwards is final. The other way round, bytes pushed in between could be
            // left unplayed.
            const bool closing = m_closing.load();
            // Only whole frames go in, so the ring always holds whole frames.
            const std::size_t ready = m_ring.readable();
            // A full period goes out at once. Less than one waits four quarter-period turns for
            // more to arrive, then goes out short, so that the end of a sound is not held back;
            // closing skips that wait.
            if (ready >= period || (ready > 0 && (closing || idle_turns >= kIdleTurnsBeforeShortWrite))) {
                const std::size_t n = m_ring.pop(bytes.data(), std::min(ready, period));
                if (!m_pcm->write_all(bytes.data(), n / kFrameBytes, m_why)) {
                    m_failed.store(true);
                    return;
                }
                idle_turns = 0;
                continue;
            }
            if (closing)
                break;
            if (ready > 0)
                ++idle_turns;
            std::this_thread::sleep_for(quarter_period(*m_pcm));
        }
        m_pcm->drain();
    }

    std::unique_ptr<PcmDevice> m_pcm;
    sound::ByteRing m_ring;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_failed{false};
    std::string m_why;
    std::thread m_thread;
};

HostCapture::HostCapture(std::unique_ptr<PcmDevice> opened, sound::LateNotice late_notice)
    : m_device(opened->device()), m_late_notice(std::move(late_notice)), m_opened(std::move(opened))
{
}

HostCapture::~HostCapture() = default;

void HostCapture::give_up(const std::string& why)
{
    // The notice comes first: why may be the run's own string, which the reset destroys.
    m_late_notice("VPC_DAC_IN: " + why + "; the DAC's input is silent from here on");
    m_run.reset();
    m_silent = true;
}

void HostCapture::start(double rate_hz)
{
    m_run.reset();
    std::string why;
    // The first start uses the device handed to the constructor; a later one, after a change of
    // rate, opens it again by name, as a PCM is configured only once.
    std::unique_ptr<PcmDevice> pcm = m_opened ? std::move(m_opened) : PcmDevice::open(PcmStream::capture, m_device, why);
    if (pcm && pcm->configure_capture(rate_hz, why))
        m_run = std::make_unique<CaptureRun>(std::move(pcm), rate_hz);
    else
        give_up(why);
    m_rate_hz = rate_hz;
}

void HostCapture::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    const auto started = std::chrono::steady_clock::now();
    // A new rate needs a new stream. At the same rate, a pause longer than the ring can hold makes
    // its contents stale, and they are thrown away: a capacity of 4096 bytes at 8000 Hz lasts
    // 0.512 s.
    if (!m_silent && rate_hz != m_rate_hz)
        start(rate_hz);
    else if (!m_silent && started - m_last_read > m_run->ring_duration())
        m_run->ring().discard();
    std::size_t got = 0;
    auto last_progress = started;
    while (!m_silent && got < count) {
        const std::size_t n = m_run->ring().pop(out + got, count - got);
        got += n;
        if (got == count)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (n > 0)
            last_progress = now;
        // Looked at only after the pop, so that samples already in the ring are used first.
        // give_up() sets m_silent, which ends the loop.
        if (m_run->failed())
            give_up(m_run->why());
        else if (now - last_progress > kStallLimit)
            give_up("the capture device delivers nothing");
        else
            std::this_thread::sleep_for(time_for(count - got, rate_hz));
    }
    // What could not be captured reads as silence, so the caller gets count samples in every case.
    std::memset(out + got, facts::kSilentSample, count - got);
    m_last_read = std::chrono::steady_clock::now();
}

HostPlayback::HostPlayback(std::unique_ptr<PcmDevice> opened, config::DacFilter filter, config::ClockMode clock,
                           sound::LateNotice late_notice)
    : m_late_notice(std::move(late_notice)),
      m_filter(filter),
      m_pauses_wait(clock == config::ClockMode::virtual_time),
      m_opened(std::move(opened))
{
}

HostPlayback::~HostPlayback() { finish(); }

void HostPlayback::give_up(const std::string& why)
{
    m_late_notice("VPC_DAC_OUT: " + why + "; the DAC's output is not played from here on");
    m_run.reset();
    m_hold.reset();
    m_dropping = true;
}

void HostPlayback::start(timing::Picoseconds origin)
{
    std::string why;
    // Reached only once: afterwards either m_run or m_dropping is set, so write() does not come
    // back here with m_opened empty.
    std::unique_ptr<PcmDevice> pcm = std::move(m_opened);
    if (!pcm->configure_playback(why)) {
        give_up(why);
        return;
    }
    const unsigned rate_hz = pcm->device_rate_hz();
    m_run = std::make_unique<PlaybackRun>(std::move(pcm));
    m_hold.emplace(rate_hz, origin, facts::kSilentSample);
    if (m_filter == config::DacFilter::speaker)
        m_speaker.emplace(rate_hz);
}

void HostPlayback::send_frames(bool wait_for_room)
{
    if (m_frames.empty())
        return;
    if (m_speaker)
        m_speaker->run(m_frames.data(), m_frames.size());
    m_bytes.resize(m_frames.size() * kFrameBytes);
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        put_frame(m_frames[i], m_bytes.data() + i * kFrameBytes);
    m_frames.clear();
    std::size_t put = 0;
    while (put < m_bytes.size()) {
        put += m_run->ring().push(m_bytes.data() + put, m_bytes.size() - put);
        // Without waiting, one push is tried and what does not fit is dropped; hold_to() asks for
        // that unless the clock is virtual time. With waiting, the loop sleeps until the thread
        // has made room or failed.
        if (put == m_bytes.size() || !wait_for_room)
            break;
        if (m_run->failed()) {
            give_up(m_run->why());
            return;
        }
        std::this_thread::sleep_for(time_for((m_bytes.size() - put) / kFrameBytes, m_run->rate_hz()));
    }
}

void HostPlayback::write(const std::uint8_t* samples, std::size_t count, const timing::Cadence& times,
                         std::uint64_t first)
{
    if (!m_dropping && !m_run)
        start(times.time_of(first));
    // send_frames() can give up, which clears m_hold and sets m_dropping, so the flag is tested
    // before each step.
    for (std::size_t done = 0; !m_dropping && done < count; done += kSamplesPerStep) {
        const std::size_t n = std::min(kSamplesPerStep, count - done);
        m_hold->play(samples + done, n, times, first + done, m_frames);
        send_frames(true);
    }
}

void HostPlayback::hold_to(timing::Picoseconds t)
{
    // Before the first write there is no hold, and the pause is skipped. Later a pause goes in
    // steps of at most a tenth of a second: 0.25 s takes three.
    while (!m_dropping && m_hold && m_hold->reached() < t) {
        m_hold->hold_to(std::min(t, m_hold->reached() + kLongestHoldStep), m_frames);
        send_frames(m_pauses_wait);
    }
}

void HostPlayback::finish()
{
    // A failure that no write has met is reported here, while the run still exists.
    if (m_run && m_run->failed())
        give_up(m_run->why());
    // Blocks until the ring is played and the device drained, unless the stream has failed. A
    // second call, as from the destructor, finds nothing left to do.
    m_run.reset();
    m_opened.reset();
    m_hold.reset();
    m_dropping = true;
}

}  // namespace host
