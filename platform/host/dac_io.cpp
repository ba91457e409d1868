#include "platform/host/dac_io.h"

#include "platform/host/generated_sources.h"
#include "platform/host/host_audio.h"
#include "platform/host/wav_sink.h"
#include "platform/host/wav_source.h"

namespace host {

namespace {

// Takes the calls of any other sink and drops them, so the caller needs no special case for an
// output that goes nowhere.
class NullSink final : public SampleSink {
public:
    void write(const std::uint8_t*, std::size_t, const pc::Cadence&, std::uint64_t) override {}
    void finish() override {}
};

}  // namespace

std::unique_ptr<SampleSource> open_dac_input(const config::DacInputSetting& setting, config::ClockMode clock,
                                             RunFiles& run_files, const LateNotice& late_notice, std::string& notice,
                                             std::string& error)
{
    switch (setting.kind) {
    case config::DacInputKind::silence:
        return std::make_unique<SilenceSource>();
    case config::DacInputKind::tone:
        return std::make_unique<ToneSource>(setting.tone_hz, setting.tone_peak);
    case config::DacInputKind::wav: {
        std::string why;
        std::unique_ptr<SampleSource> source = WavFileSource::open(setting.path, run_files, why);
        // The null source is returned as it is; error carries the reason.
        if (!source)
            error = "VPC_DAC_IN: " + why;
        return source;
    }
    case config::DacInputKind::host:
        break;
    }
    // Tested before the open, so such a run neither touches the device nor reports a missing one.
    if (setting.is_default && clock == config::ClockMode::virtual_time)
        return std::make_unique<SilenceSource>();
    std::string why;
    // Only opened here, so that a missing device shows at start; the sample rate is set at the
    // first read().
    std::unique_ptr<AlsaPcm> pcm = AlsaPcm::open(alsa::kStreamCapture, setting.device, why);
    if (pcm)
        return std::make_unique<HostCapture>(std::move(pcm), late_notice);
    // A device that was asked for must exist; a defaulted one falls through to silence and a
    // notice.
    if (!setting.is_default) {
        error = "VPC_DAC_IN: no capture device: " + why;
        return nullptr;
    }
    notice = "VPC_DAC_IN: no capture device (" + why + "), the DAC's input is silent";
    return std::make_unique<SilenceSource>();
}

std::unique_ptr<SampleSink> open_dac_output(const config::DacOutputSetting& setting, config::DacFilter filter,
                                            config::ClockMode clock, RunFiles& run_files, const LateNotice& late_notice,
                                            std::string& notice, std::string& error)
{
    switch (setting.kind) {
    case config::DacOutputKind::null:
        return std::make_unique<NullSink>();
    case config::DacOutputKind::wav: {
        std::string why;
        std::unique_ptr<SampleSink> sink = WavFileSink::create(setting.path, run_files, why);
        if (!sink)
            error = "VPC_DAC_OUT: " + why;
        return sink;
    }
    case config::DacOutputKind::host:
        break;
    }
    if (setting.is_default && clock == config::ClockMode::virtual_time)
        return std::make_unique<NullSink>();
    std::string why;
    std::unique_ptr<AlsaPcm> pcm = AlsaPcm::open(alsa::kStreamPlayback, setting.device, why);
    // The clock goes along because it decides whether HostPlayback waits for room during pauses.
    if (pcm)
        return std::make_unique<HostPlayback>(std::move(pcm), filter, clock, late_notice);
    if (!setting.is_default) {
        error = "VPC_DAC_OUT: no playback device: " + why;
        return nullptr;
    }
    notice = "VPC_DAC_OUT: no playback device (" + why + "), the DAC's output is not played";
    return std::make_unique<NullSink>();
}

}  // namespace host
