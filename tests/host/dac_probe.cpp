// Runs the host sources and sinks in a process of its own, so that each test
// can give ALSA its own configuration (the library reads it once a process).
//
//   dac_probe play RATE[,RATE]... [gap=SECONDS] [filter=speaker] [default] [virtual] [device=NAME]
//                                                    plays standard input, in equal parts at
//                                                    the rates given, each part timed as the
//                                                    DAC times it from a divider write at the
//                                                    last sample of the part before, after a
//                                                    gap in which the last level is held
//   dac_probe capture RATE COUNT [PAUSE_MS COUNT]... [default] [virtual] [device=NAME]
//                                                    captures COUNT samples to standard output,
//                                                    then after a pause COUNT more ...
//
// `default` takes the device as a default rather than asked for; `virtual`
// runs with the virtual clock; `device=NAME` opens the ALSA PCM NAME.
// Notices go to standard error; a refusal exits with 2.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/dac_io.h"

namespace {

// A device that fails during the probe says so on standard error.
void print_notice(const std::string& line)
{
    std::cerr << line << '\n';
}

struct PlayOptions {
    std::vector<double> rates_hz;
    double gap_seconds = 0;
    config::DacFilter filter = config::DacFilter::off;
};

int play(const PlayOptions& play_options, const std::string& device, bool is_default, config::ClockMode clock)
{
    config::DacOutputSetting setting;
    setting.kind = config::DacOutputKind::host;
    setting.is_default = is_default;
    setting.device = device;
    std::string notice;
    std::string error;
    host::RunFiles run_files;
    std::unique_ptr<sound::SampleSink> sink =
        devices::open_dac_output(setting, play_options.filter, clock, run_files, print_notice, notice, error);
    if (!notice.empty())
        std::cerr << notice << '\n';
    if (!sink) {
        std::cerr << error << '\n';
        return 2;
    }
    if (const std::string why = sink->create_host_files(); !why.empty()) {
        std::cerr << why << '\n';
        return 2;
    }
    const std::vector<std::uint8_t> samples((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // In uneven pieces, as the DAC hands them over.
    const std::vector<double>& rates_hz = play_options.rates_hz;
    std::size_t at = 0;
    timing::Picoseconds start = 0;
    for (std::size_t part = 0; part < rates_hz.size(); ++part) {
        if (part > 0) {
            start += timing::seconds_to_picoseconds(play_options.gap_seconds);
            sink->hold_to(start);
        }
        const timing::Cadence times(start, rates_hz[part]);
        const std::size_t part_start = at;
        const std::size_t end = samples.size() * (part + 1) / rates_hz.size();
        for (std::size_t piece = 1; at < end; piece = piece * 3 % 1000 + 1) {
            const std::size_t n = std::min(piece, end - at);
            sink->write(samples.data() + at, n, times, at - part_start + 1);
            at += n;
        }
        start = times.time_of(at - part_start);
    }
    sink->finish();
    return 0;
}

int capture(double rate_hz, const std::vector<std::string>& counts_and_pauses, const std::string& device,
            bool is_default, config::ClockMode clock)
{
    config::DacInputSetting setting;
    setting.kind = config::DacInputKind::host;
    setting.is_default = is_default;
    setting.device = device;
    std::string notice;
    std::string error;
    host::RunFiles run_files;
    std::unique_ptr<sound::SampleSource> source =
        devices::open_dac_input(setting, clock, run_files, print_notice, notice, error);
    if (!notice.empty())
        std::cerr << notice << '\n';
    if (!source) {
        std::cerr << error << '\n';
        return 2;
    }
    for (std::size_t i = 0; i < counts_and_pauses.size(); i += 2) {
        if (i > 0)
            usleep(static_cast<useconds_t>(std::stoul(counts_and_pauses[i - 1]) * 1000));
        const std::size_t count = std::stoul(counts_and_pauses[i]);
        std::vector<std::uint8_t> samples(count);
        std::size_t at = 0;
        for (std::size_t piece = 1; at < count; piece = piece * 3 % 1000 + 1) {
            const std::size_t n = std::min(piece, count - at);
            source->read(samples.data() + at, n, rate_hz);
            at += n;
        }
        std::fwrite(samples.data(), 1, samples.size(), stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    PlayOptions play_options;
    bool is_default = false;
    std::string device = config::kDefaultHostDevice;
    config::ClockMode clock = config::ClockMode::real;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "default")
            is_default = true;
        else if (arg == "virtual")
            clock = config::ClockMode::virtual_time;
        else if (arg.rfind("device=", 0) == 0)
            device = arg.substr(7);
        else if (arg.rfind("gap=", 0) == 0)
            play_options.gap_seconds = std::atof(arg.c_str() + 4);
        else if (arg == "filter=speaker")
            play_options.filter = config::DacFilter::speaker;
        else
            args.push_back(arg);
    }
    if (args.size() == 2 && args[0] == "play") {
        std::istringstream rates(args[1]);
        for (std::string rate; std::getline(rates, rate, ',');)
            play_options.rates_hz.push_back(std::atof(rate.c_str()));
        return play(play_options, device, is_default, clock);
    }
    if (args.size() >= 3 && args.size() % 2 == 1 && args[0] == "capture")
        return capture(std::atof(args[1].c_str()), {args.begin() + 2, args.end()}, device, is_default, clock);
    std::cerr << "usage: dac_probe play RATE[,RATE]... [gap=SECONDS] [filter=speaker] | "
                 "capture RATE COUNT [PAUSE_MS COUNT]..., then [default] [virtual] [device=NAME]\n";
    return 1;
}
