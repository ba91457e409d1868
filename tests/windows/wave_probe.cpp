// A program for the host sound device's test on Windows: opens the DAC's
// output or input on the host as a run does, in a process of its own so
// that each test gives the sound driver its own configuration.
//
//   wave_probe play RATE SAMPLES_FILE [default] [device=NAME]
//       plays the file's bytes as DAC samples at RATE Hz
//   wave_probe capture RATE COUNT OUTPUT_FILE [default] [device=NAME]
//       captures COUNT samples at RATE Hz into the file
//
// `default` takes the device as a default rather than asked for. Notices
// go to standard error; a refusal exits with 2, a wrong call with 1.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/dac_io.h"
#include "platform/host/files/windows_paths.h"

namespace {

void print_notice(const std::string& line) { std::cerr << line << '\n'; }

std::FILE* open_file(const std::string& path, const wchar_t* mode)
{
    const std::optional<std::wstring> windows = host::windows_path(path);
    return windows ? _wfopen(windows->c_str(), mode) : nullptr;
}

int play(double rate_hz, const std::string& samples_path, const config::DacOutputSetting& setting)
{
    std::FILE* file = open_file(samples_path, L"rb");
    if (file == nullptr)
        return 1;
    std::vector<std::uint8_t> samples;
    for (int c; (c = std::fgetc(file)) != EOF;)
        samples.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    std::string notice;
    std::string error;
    host::RunFiles run_files;
    std::unique_ptr<sound::SampleSink> sink = devices::open_dac_output(
        setting, config::DacFilter::off, config::ClockMode::real, run_files, print_notice, notice, error);
    if (!notice.empty())
        std::cerr << notice << '\n';
    if (!sink) {
        std::cerr << error << '\n';
        return 2;
    }
    const timing::Cadence times(0, rate_hz);
    sink->write(samples.data(), samples.size(), times, 1);
    sink->finish();
    return 0;
}

int capture(double rate_hz, std::size_t count, const std::string& output_path, const config::DacInputSetting& setting)
{
    std::string notice;
    std::string error;
    host::RunFiles run_files;
    std::unique_ptr<sound::SampleSource> source =
        devices::open_dac_input(setting, config::ClockMode::real, run_files, print_notice, notice, error);
    if (!notice.empty())
        std::cerr << notice << '\n';
    if (!source) {
        std::cerr << error << '\n';
        return 2;
    }
    std::vector<std::uint8_t> samples(count);
    source->read(samples.data(), count, rate_hz);
    std::FILE* file = open_file(output_path, L"wb");
    if (file == nullptr)
        return 1;
    std::fwrite(samples.data(), 1, samples.size(), file);
    std::fclose(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Lines end in LF alone, as on Linux.
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    bool is_default = false;
    std::string device = config::kDefaultHostDevice;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "default")
            is_default = true;
        else if (arg.rfind("device=", 0) == 0)
            device = arg.substr(7);
        else
            args.push_back(arg);
    }
    if (args.size() == 3 && args[0] == "play") {
        config::DacOutputSetting setting;
        setting.kind = config::DacOutputKind::host;
        setting.is_default = is_default;
        setting.device = device;
        return play(std::atof(args[1].c_str()), args[2], setting);
    }
    if (args.size() == 4 && args[0] == "capture") {
        config::DacInputSetting setting;
        setting.kind = config::DacInputKind::host;
        setting.is_default = is_default;
        setting.device = device;
        return capture(std::atof(args[1].c_str()), std::stoul(args[2]), args[3], setting);
    }
    std::cerr << "usage: wave_probe play RATE SAMPLES_FILE | capture RATE COUNT OUTPUT_FILE, "
                 "then [default] [device=NAME]\n";
    return 1;
}
