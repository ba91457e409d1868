/*
 * Turns the text of the DAC input and output settings into typed settings, or into nothing when no
 * form fits. The parsers try the forms in turn by whole word or prefix and fill in just the fields
 * that the form carries; the others keep the defaults of the setting. The listings of the forms
 * take the tone limits from the same constants as the check.
 */
#include "platform/config/dac_connections.h"

#include "platform/config/numbers.h"

namespace config {

namespace {

constexpr double kHighestToneHz = 1'000'000;
constexpr double kHighestTonePeak = 127;

// The colon is part of the prefix, so a word such as "hosts" is not taken for a device.
bool names_host_device(const std::string& text) { return text == "host" || text.rfind("host:", 0) == 0; }

// "host" keeps the default PCM; "host:NAME" names another, never an empty one.
bool parse_host_device(const std::string& text, std::string& device)
{
    if (text == "host")
        return true;
    // Relies on names_host_device() having matched: the text then has at least the five characters
    // of "host:". Later colons stay in the name, so "host:hw:0" gives "hw:0".
    device = text.substr(5);
    return !device.empty();
}

}  // namespace

std::optional<DacInputSetting> parse_dac_input(const std::string& text)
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
    // Without a second colon the count is npos and the whole rest is the frequency; "440:100"
    // gives 440 here and 100 as the peak.
    const std::optional<double> hz = parse_decimal(rest.substr(0, colon), Sign::none, 0, kHighestToneHz);
    // The range check lets 0 through, so a zero frequency is refused here. A peak of 0 is
    // accepted.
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

std::optional<DacOutputSetting> parse_dac_output(const std::string& text)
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

std::string dac_input_forms()
{
    return "host, host:NAME, silence, tone:HZ or tone:HZ:PEAK (HZ a decimal number above 0 up to " +
           shown_number(kHighestToneHz) + ", PEAK 0 to " + shown_number(kHighestTonePeak) + "), or wav:PATH";
}

std::string dac_output_forms() { return "host, host:NAME, null or wav:PATH"; }

}  // namespace config
