#include "platform/config/settings.h"

#include <cstdlib>
#include <limits>

#include "platform/config/numbers.h"
#include "platform/config/scripted_keys.h"
#include "platform/config/setting_names.h"
#include "platform/config/shown_text.h"

namespace config {

namespace {

// The ranges in which the machine's arithmetic holds. A DAC clock between
// a tenth and ten times its nominal frequency keeps every sample time and
// sample count of a transfer well inside the machine's clock; a disk of at
// least one byte a second writes the largest DOS transfer (64 KiB) in
// under a day of machine time.
constexpr double kLowestPpm = -900'000;
constexpr double kHighestPpm = 9'000'000;
constexpr double kHighestToneHz = 1'000'000;
constexpr double kHighestTonePeak = 127;
constexpr double kLowestDiskRate = 1;
constexpr double kHighestDiskRate = 1'000'000'000;
constexpr std::uint64_t kHighestMemoryStart = 0x9FFF;

constexpr const char* kClockForms = "real or virtual";
constexpr const char* kModelForms = "tl, sl, at or shim";
constexpr const char* kDacInForms =
    "host, host:NAME, silence, tone:HZ or tone:HZ:PEAK (HZ a decimal number above 0 up to 1000000, "
    "PEAK 0 to 127), or wav:PATH";
constexpr const char* kDacOutForms = "host, host:NAME, null or wav:PATH";
constexpr const char* kDacFilterForms = "off or speaker";
constexpr const char* kKeysForms =
    "SECONDS:TEXT;SECONDS:TEXT... with SECONDS a decimal number from 0 to 9000000 and TEXT the characters "
    "that keys type, escapes \\r \\e \\b \\xHH \\; \\\\, or ^C or ^Break as a whole TEXT";
constexpr const char* kPpmForms = "a decimal number from -900000 to 9000000";
constexpr const char* kMemoryStartForms = "a hexadecimal paragraph from 800 to 9FFF";
constexpr const char* kDiskFreeForms = "a whole number of bytes from 0 to 18446744073709551615";
constexpr const char* kDiskCacheForms = "on or off";
constexpr const char* kDiskRateForms = "a decimal number of bytes per second from 1 to 1000000000";
constexpr const char* kDriveForms = "a host folder given from the root (beginning with /)";
constexpr const char* kScreenDumpForms = "the path of a file to create";

bool names_host_device(const std::string& text) { return text == "host" || text.rfind("host:", 0) == 0; }

// "host" keeps the default PCM; "host:NAME" names another, never an empty one.
bool parse_host_device(const std::string& text, std::string& device)
{
    if (text == "host")
        return true;
    device = text.substr(5);
    return !device.empty();
}

std::optional<DacInputSetting> parse_dac_in(const std::string& text)
{
    DacInputSetting in;
    in.is_default = false;
    if (names_host_device(text)) {
        in.kind = DacInputKind::host;
        return parse_host_device(text, in.device) ? std::optional(in) : std::nullopt;
    }
    if (text == "silence") {
        in.kind = DacInputKind::silence;
        return in;
    }
    if (text.rfind("wav:", 0) == 0) {
        in.kind = DacInputKind::wav;
        in.path = text.substr(4);
        return in.path.empty() ? std::nullopt : std::optional(in);
    }
    if (text.rfind("tone:", 0) != 0)
        return std::nullopt;
    in.kind = DacInputKind::tone;
    const std::string rest = text.substr(5);
    const std::size_t colon = rest.find(':');
    const std::optional<double> hz = parse_decimal(rest.substr(0, colon), Sign::none, 0, kHighestToneHz);
    if (!hz || *hz == 0)
        return std::nullopt;
    in.tone_hz = *hz;
    if (colon != std::string::npos) {
        const std::optional<double> peak = parse_decimal(rest.substr(colon + 1), Sign::none, 0, kHighestTonePeak);
        if (!peak)
            return std::nullopt;
        in.tone_peak = *peak;
    }
    return in;
}

std::optional<DacOutputSetting> parse_dac_out(const std::string& text)
{
    DacOutputSetting out;
    out.is_default = false;
    if (names_host_device(text)) {
        out.kind = DacOutputKind::host;
        return parse_host_device(text, out.device) ? std::optional(out) : std::nullopt;
    }
    if (text == "null") {
        out.kind = DacOutputKind::null;
        return out;
    }
    if (text.rfind("wav:", 0) == 0) {
        out.kind = DacOutputKind::wav;
        out.path = text.substr(4);
        return out.path.empty() ? std::nullopt : std::optional(out);
    }
    return std::nullopt;
}

}  // namespace

Environment process_environment()
{
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

SettingsResult read_settings(const Environment& env)
{
    SettingsResult result;
    Settings& s = result.settings;
    auto refuse = [&](const std::string& name, const std::string& value, const char* forms) {
        result.error = "bad value for " + name + ": \"" + shown_text(value) + "\" (accepted: " + forms + ")";
        return result;
    };

    if (auto v = env("VPC_CLOCK")) {
        if (*v == "real")
            s.clock = ClockMode::real;
        else if (*v == "virtual")
            s.clock = ClockMode::virtual_time;
        else
            return refuse("VPC_CLOCK", *v, kClockForms);
    }
    if (auto v = env("VPC_MODEL")) {
        if (*v == "tl")
            s.model = Model::tl;
        else if (*v == "sl")
            s.model = Model::sl;
        else if (*v == "at")
            s.model = Model::at;
        else if (*v == "shim")
            s.model = Model::shim;
        else
            return refuse("VPC_MODEL", *v, kModelForms);
    }
    if (auto v = env("VPC_DAC_IN")) {
        const std::optional<DacInputSetting> in = parse_dac_in(*v);
        if (!in)
            return refuse("VPC_DAC_IN", *v, kDacInForms);
        s.dac_in = *in;
    }
    if (auto v = env("VPC_DAC_OUT")) {
        const std::optional<DacOutputSetting> out = parse_dac_out(*v);
        if (!out)
            return refuse("VPC_DAC_OUT", *v, kDacOutForms);
        s.dac_out = *out;
    }
    if (auto v = env("VPC_DAC_FILTER")) {
        if (*v == "off")
            s.dac_filter = DacFilter::off;
        else if (*v == "speaker")
            s.dac_filter = DacFilter::speaker;
        else
            return refuse("VPC_DAC_FILTER", *v, kDacFilterForms);
    }
    if (auto v = env("VPC_KEYS")) {
        std::optional<std::vector<ScriptedKeys>> keys = parse_scripted_keys(*v);
        if (!keys)
            return refuse("VPC_KEYS", *v, kKeysForms);
        s.keys = std::move(*keys);
    }
    if (auto v = env("VPC_DAC_PPM")) {
        const std::optional<double> ppm = parse_decimal(*v, Sign::allowed, kLowestPpm, kHighestPpm);
        if (!ppm)
            return refuse("VPC_DAC_PPM", *v, kPpmForms);
        s.dac_ppm = *ppm;
    }
    if (auto v = env("VPC_MEMORY_START")) {
        const std::optional<std::uint64_t> paragraph = parse_whole(*v, 16, 1, kHighestMemoryStart);
        if (!paragraph)
            return refuse("VPC_MEMORY_START", *v, kMemoryStartForms);
        s.memory_start = static_cast<std::uint16_t>(*paragraph);
    }
    if (auto v = env("VPC_DISK_FREE")) {
        s.disk_free_bytes = parse_whole(*v, 10, 0, std::numeric_limits<std::uint64_t>::max());
        if (!s.disk_free_bytes)
            return refuse("VPC_DISK_FREE", *v, kDiskFreeForms);
    }
    if (auto v = env("VPC_DISK_RATE")) {
        s.disk_rate_bytes_per_second = parse_decimal(*v, Sign::none, kLowestDiskRate, kHighestDiskRate);
        if (!s.disk_rate_bytes_per_second)
            return refuse("VPC_DISK_RATE", *v, kDiskRateForms);
    }
    if (auto v = env("VPC_DISK_CACHE")) {
        if (*v == "on")
            s.disk_cache = true;
        else if (*v == "off")
            s.disk_cache = false;
        else
            return refuse("VPC_DISK_CACHE", *v, kDiskCacheForms);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("VPC_DRIVE_") + letter;
        if (auto v = env(name)) {
            if (v->empty() || (*v)[0] != '/')
                return refuse(name, *v, kDriveForms);
            s.drive_folders[letter - 'A'] = *v;
        }
    }
    if (auto v = env("VPC_SCREEN_DUMP")) {
        if (v->empty())
            return refuse("VPC_SCREEN_DUMP", *v, kScreenDumpForms);
        s.screen_dump_path = *v;
    }
    return result;
}

SettingsResult read_process_settings()
{
    const std::string unknown = unknown_setting_error(process_setting_names());
    if (!unknown.empty()) {
        SettingsResult result;
        result.error = unknown;
        return result;
    }
    return read_settings(process_environment());
}

}  // namespace config
