/*
 * Chooses and opens the sample source and the sample sink of the DAC from their settings. Both
 * functions go the same way: the kinds that need no host device return from the switch, and `host`
 * leaves it to be tried as a PCM device. The caller owns what is returned; a null pointer comes
 * with a line in `error`, while a fallback comes with a line in `notice` and a working object.
 */
#include "platform/devices/dac_io.h"

#include "platform/sound/generated_sources.h"
#include "platform/host/audio/host_audio.h"
#include "platform/devices/wav_sink.h"
#include "platform/devices/wav_source.h"

namespace devices {

namespace {

// Discards the samples, so the callers of a sink need no special case for an output that goes
// nowhere.
class NullSink final : public sound::SampleSink {
public:
    void write(const std::uint8_t*, std::size_t, const timing::Cadence&, std::uint64_t) override {}
    void finish() override {}
};

}  // namespace

std::unique_ptr<sound::SampleSource> open_dac_input(const config::DacInputSetting& setting, config::ClockMode clock,
                                             host::RunFiles& run_files, const sound::LateNotice& late_notice, std::string& notice,
                                             std::string& error)
{
    switch (setting.kind) {
    case config::DacInputKind::silence:
        return std::make_unique<sound::SilenceSource>();
    case config::DacInputKind::tone:
        return std::make_unique<sound::ToneSource>(setting.tone_hz, setting.tone_peak);
    case config::DacInputKind::wav: {
        std::string why;
        // On failure `why` holds the reason and the null source is returned as it is, with the
        // variable's name put before the reason.
        std::unique_ptr<sound::SampleSource> source = WavFileSource::open(setting.path, run_files, why);
        if (!source)
            error = "VPC_DAC_IN: " + why;
        return source;
    }
    case config::DacInputKind::host:
        break;
    }
    // Has to come before the open below, or a defaulted run on the virtual clock would take hold
    // of the capture device.
    if (setting.is_default && clock == config::ClockMode::virtual_time)
        return std::make_unique<sound::SilenceSource>();
    std::string why;
    std::unique_ptr<host::PcmDevice> pcm = host::PcmDevice::open(host::PcmStream::capture, setting.device, why);
    if (pcm)
        return std::make_unique<host::HostCapture>(std::move(pcm), late_notice);
    // The same failure ends in two ways: an explicit host is an error and stops the start, a
    // defaulted one falls back to silence with a notice.
    if (!setting.is_default) {
        error = "VPC_DAC_IN: no capture device: " + why;
        return nullptr;
    }
    notice = "VPC_DAC_IN: no capture device (" + why + "), the DAC's input is silent";
    return std::make_unique<sound::SilenceSource>();
}

std::unique_ptr<sound::SampleSink> open_dac_output(const config::DacOutputSetting& setting, config::DacFilter filter,
                                            config::ClockMode clock, host::RunFiles& run_files, const sound::LateNotice& late_notice,
                                            std::string& notice, std::string& error)
{
    switch (setting.kind) {
    case config::DacOutputKind::null:
        return std::make_unique<NullSink>();
    case config::DacOutputKind::wav: {
        std::string why;
        std::unique_ptr<sound::SampleSink> sink = WavFileSink::create(setting.path, run_files, late_notice, why);
        if (!sink)
            error = "VPC_DAC_OUT: " + why;
        return sink;
    }
    case config::DacOutputKind::host:
        break;
    }
    // The counterpart of the input's rule, with a sink that discards instead of a silent source.
    if (setting.is_default && clock == config::ClockMode::virtual_time)
        return std::make_unique<NullSink>();
    std::string why;
    std::unique_ptr<host::PcmDevice> pcm = host::PcmDevice::open(host::PcmStream::playback, setting.device, why);
    // Playback is handed the clock mode as well, which capture is not.
    if (pcm)
        return std::make_unique<host::HostPlayback>(std::move(pcm), filter, clock, late_notice);
    // As for the input, only a defaulted host may go on without its device.
    if (!setting.is_default) {
        error = "VPC_DAC_OUT: no playback device: " + why;
        return nullptr;
    }
    notice = "VPC_DAC_OUT: no playback device (" + why + "), the DAC's output is not played";
    return std::make_unique<NullSink>();
}

}  // namespace devices
