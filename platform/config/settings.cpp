#include "platform/config/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace config {

namespace {

bool parse_double(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool parse_unsigned(const std::string& text, int base, std::uint64_t& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, base);
    return errno == 0 && end == text.c_str() + text.size();
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escapes of a VPC_KEYS text; false on a broken escape.
bool decode_key_text(const std::string& raw, std::string& out)
{
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case 'r': out += '\r'; break;
        case 'e': out += '\x1B'; break;
        case 'b': out += '\b'; break;
        case ';': out += ';'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            if (i + 2 >= raw.size())
                return false;
            const int high = hex_digit(raw[i + 1]);
            const int low = hex_digit(raw[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Splits VPC_KEYS at the semicolons that are not escaped.
std::vector<std::string> split_key_entries(const std::string& text)
{
    std::vector<std::string> entries;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            current += text[i];
            current += text[++i];
        } else if (text[i] == ';') {
            entries.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    entries.push_back(current);
    return entries;
}

bool parse_keys(const std::string& text, std::vector<ScriptedKeys>& keys)
{
    for (const std::string& entry : split_key_entries(text)) {
        if (entry.empty())
            continue;
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos)
            return false;
        ScriptedKeys key;
        if (!parse_double(entry.substr(0, colon), key.at_seconds) || key.at_seconds < 0)
            return false;
        const std::string raw = entry.substr(colon + 1);
        if (raw == "^C") {
            key.kind = ScriptedKeys::Kind::ctrl_c;
        } else if (raw == "^Break") {
            key.kind = ScriptedKeys::Kind::ctrl_break;
        } else if (!decode_key_text(raw, key.text)) {
            return false;
        }
        keys.push_back(key);
    }
    return true;
}

bool names_host_device(const std::string& text) { return text == "host" || text.rfind("host:", 0) == 0; }

// "host" keeps the default PCM; "host:NAME" names another, never an empty one.
bool parse_host_device(const std::string& text, std::string& device)
{
    if (text == "host")
        return true;
    device = text.substr(5);
    return !device.empty();
}

bool parse_dac_in(const std::string& text, DacInputSetting& in)
{
    in.is_default = false;
    if (names_host_device(text)) {
        in.kind = DacInputKind::host;
        return parse_host_device(text, in.device);
    }
    if (text == "silence") {
        in.kind = DacInputKind::silence;
        return true;
    }
    if (text.rfind("wav:", 0) == 0) {
        in.kind = DacInputKind::wav;
        in.path = text.substr(4);
        return !in.path.empty();
    }
    if (text.rfind("tone:", 0) == 0) {
        in.kind = DacInputKind::tone;
        const std::string rest = text.substr(5);
        const std::size_t colon = rest.find(':');
        if (!parse_double(rest.substr(0, colon), in.tone_hz) || in.tone_hz <= 0)
            return false;
        if (colon != std::string::npos &&
            (!parse_double(rest.substr(colon + 1), in.tone_peak) || in.tone_peak < 0 ||
             in.tone_peak > 127))
            return false;
        return true;
    }
    return false;
}

bool parse_dac_out(const std::string& text, DacOutputSetting& out)
{
    out.is_default = false;
    if (names_host_device(text)) {
        out.kind = DacOutputKind::host;
        return parse_host_device(text, out.device);
    }
    if (text == "null") {
        out.kind = DacOutputKind::null;
        return true;
    }
    if (text.rfind("wav:", 0) == 0) {
        out.kind = DacOutputKind::wav;
        out.path = text.substr(4);
        return !out.path.empty();
    }
    return false;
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
    auto refuse = [&](const std::string& name, const std::string& value) {
        result.error = "bad value for " + name + ": \"" + value + "\"";
        return result;
    };

    if (auto v = env("VPC_CLOCK")) {
        if (*v == "real")
            s.clock = ClockMode::real;
        else if (*v == "virtual")
            s.clock = ClockMode::virtual_time;
        else
            return refuse("VPC_CLOCK", *v);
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
            return refuse("VPC_MODEL", *v);
    }
    if (auto v = env("VPC_DAC_IN"); v && !parse_dac_in(*v, s.dac_in))
        return refuse("VPC_DAC_IN", *v);
    if (auto v = env("VPC_DAC_OUT"); v && !parse_dac_out(*v, s.dac_out))
        return refuse("VPC_DAC_OUT", *v);
    if (auto v = env("VPC_KEYS"); v && !parse_keys(*v, s.keys))
        return refuse("VPC_KEYS", *v);
    if (auto v = env("VPC_DAC_PPM")) {
        if (!parse_double(*v, s.dac_ppm) || s.dac_ppm <= -1e6)
            return refuse("VPC_DAC_PPM", *v);
    }
    if (auto v = env("VPC_MEMORY_START")) {
        std::uint64_t paragraph = 0;
        if (!parse_unsigned(*v, 16, paragraph) || paragraph == 0 || paragraph >= 0xA000)
            return refuse("VPC_MEMORY_START", *v);
        s.memory_start = static_cast<std::uint16_t>(paragraph);
    }
    if (auto v = env("VPC_DISK_FREE")) {
        std::uint64_t bytes = 0;
        if (!parse_unsigned(*v, 10, bytes))
            return refuse("VPC_DISK_FREE", *v);
        s.disk_free_bytes = bytes;
    }
    if (auto v = env("VPC_DISK_RATE")) {
        double rate = 0;
        if (!parse_double(*v, rate) || rate <= 0)
            return refuse("VPC_DISK_RATE", *v);
        s.disk_rate_bytes_per_second = rate;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("VPC_DRIVE_") + letter;
        if (auto v = env(name)) {
            if (v->empty() || (*v)[0] != '/')
                return refuse(name, *v);
            s.drive_folders[letter - 'A'] = *v;
        }
    }
    if (auto v = env("VPC_SCREEN_DUMP")) {
        if (v->empty())
            return refuse("VPC_SCREEN_DUMP", *v);
        s.screen_dump_path = *v;
    }
    return result;
}

}  // namespace config
