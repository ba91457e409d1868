/*
 * Builds the list of settings, each row pairing a name and the text of its accepted forms with a
 * reader that parses a value and stores it in a Settings. Word choices, decimals and whole numbers
 * share three row builders; settings with a grammar of their own get a reader written in place. A
 * reader writes its field only once the value has been accepted, so a refused value leaves the
 * settings as they were. The list is built on the first call and shared from then on.
 */
#include "platform/config/setting_table.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/config/dac_connections.h"
#include "facts/memory_bounds.h"
#include "platform/config/numbers.h"
#include "platform/config/scripted_keys.h"
#include "platform/host/files/path_spelling.h"

namespace config {

namespace {

// The ranges in which the machine's arithmetic holds. A DAC clock between
// a tenth and ten times its nominal frequency keeps every sample time and
// sample count of a transfer well inside the machine's clock; a disk of at
// least one byte a second writes the largest DOS transfer (64 KiB) in
// under a day of machine time.
constexpr double kLowestPpm = -900'000;
// The offset counts millionths of the nominal clock: 1 - 900000/1000000 is a tenth, 1 +
// 9000000/1000000 is ten times.
constexpr double kHighestPpm = 9'000'000;
// At this rate 65536 bytes take 65536 seconds, about 18.2 hours.
constexpr double kLowestDiskRate = 1;
constexpr double kHighestDiskRate = 1'000'000'000;

template <typename Value>
using Choices = std::vector<std::pair<std::string, Value>>;

// "a, b or c".
template <typename Value>
std::string listed(const Choices<Value>& choices)
{
    // The last separator is the word: four choices give "tl, sl, at or shim", two give "real or
    // virtual", and the first entry has none before it.
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i].first;
    }
    return text;
}

// One of a few words, each standing for a value of the field.
template <typename Value>
SettingRow choice_row(std::string name, Value Settings::*field, Choices<Value> choices)
{
    // Must come before the capture below, which moves the choices out of the parameter.
    std::string forms = listed(choices);
    return {std::move(name), std::move(forms), [field, choices = std::move(choices)](const std::string& value,
                                                                                     Settings& settings) {
                for (const auto& [word, meant] : choices) {
                    // An exact match, case included: "Real" is refused where "real" is taken.
                    if (value == word) {
                        settings.*field = meant;
                        return true;
                    }
                }
                return false;
            }};
}

// A decimal number from lowest to highest; `what` tells what it counts.
SettingRow decimal_row(std::string name, const std::string& what, Sign sign, double lowest, double highest,
                       std::function<void(Settings&, double)> store)
{
    // Only this text uses `what`, so the reference need not outlive the call. The reader outlives
    // it and therefore captures its own copies of the bounds and of `store`.
    std::string forms = what + " from " + shown_number(lowest) + " to " + shown_number(highest);
    return {std::move(name), std::move(forms),
            [sign, lowest, highest, store = std::move(store)](const std::string& value, Settings& settings) {
                const std::optional<double> number = parse_decimal(value, sign, lowest, highest);
                if (number)
                    store(settings, *number);
                return number.has_value();
            }};
}

// A whole number in base 10 or 16 from lowest to highest; `after` follows
// the range in the forms.
SettingRow whole_row(std::string name, const std::string& what, int base, std::uint64_t lowest,
                     std::uint64_t highest, const std::string& after,
                     std::function<void(Settings&, std::uint64_t)> store)
{
    std::string forms = what + " from " + shown_whole(lowest, base) + " to " + shown_whole(highest, base) + after;
    return {std::move(name), std::move(forms),
            [base, lowest, highest, store = std::move(store)](const std::string& value, Settings& settings) {
                // parse_whole takes digits alone, so in base 16 "1000" is read as 4096 while
                // "0x1000" is refused for its x.
                const std::optional<std::uint64_t> number = parse_whole(value, base, lowest, highest);
                if (number)
                    store(settings, *number);
                return number.has_value();
            }};
}

std::vector<SettingRow> all_rows()
{
    // The order of the rows matters beyond looks: read_settings stops at the first bad value in
    // this order, and closest_setting_name settles ties by it.
    std::vector<SettingRow> rows;
    rows.push_back(choice_row<ClockMode>("VPC_CLOCK", &Settings::clock,
                                         {{"real", ClockMode::real}, {"virtual", ClockMode::virtual_time}}));
    rows.push_back(choice_row<Model>("VPC_MODEL", &Settings::model,
                                     {{"tl", Model::tl}, {"sl", Model::sl}, {"at", Model::at}, {"shim", Model::shim}}));
    // The parsed setting replaces the whole default, is_default included, so the parser decides
    // whether the choice counts as explicit.
    rows.push_back({"VPC_DAC_IN", dac_input_forms(), [](const std::string& value, Settings& settings) {
                        const std::optional<DacInputSetting> in = parse_dac_input(value);
                        if (in)
                            settings.dac_in = *in;
                        return in.has_value();
                    }});
    rows.push_back({"VPC_DAC_OUT", dac_output_forms(), [](const std::string& value, Settings& settings) {
                        const std::optional<DacOutputSetting> out = parse_dac_output(value);
                        if (out)
                            settings.dac_out = *out;
                        return out.has_value();
                    }});
    rows.push_back(choice_row<DacFilter>("VPC_DAC_FILTER", &Settings::dac_filter,
                                         {{"off", DacFilter::off}, {"speaker", DacFilter::speaker}}));
    rows.push_back({"VPC_KEYS",
                    "SECONDS:TEXT;SECONDS:TEXT... with SECONDS a decimal number from 0 to " +
                        shown_number(kLatestKeySeconds) +
                        " and TEXT the characters that keys type, escapes \\r \\e \\b \\xHH \\; \\\\, or ^C or ^Break "
                        "as a whole TEXT",
                    [](const std::string& value, Settings& settings) {
                        // The list is replaced as a whole: when the text does not parse, none of
                        // its entries is kept.
                        std::optional<std::vector<ScriptedKeys>> keys = parse_scripted_keys(value);
                        if (keys)
                            settings.keys = std::move(*keys);
                        return keys.has_value();
                    }});
    // The range begins below zero, so a sign has to be allowed; "-50" and "+50" are both taken.
    rows.push_back(decimal_row("VPC_DAC_PPM", "a decimal number", Sign::allowed, kLowestPpm, kHighestPpm,
                               [](Settings& settings, double ppm) { settings.dac_ppm = ppm; }));
    // The end constant is the first paragraph past the range, hence the - 1 for a highest value
    // that is itself accepted.
    rows.push_back(whole_row("VPC_MEMORY_START", "a hexadecimal paragraph", 16, facts::kConventionalMemoryStart,
                             facts::kConventionalMemoryEnd - 1,
                             ", above the vector table, the BIOS data and DOS and below video memory",
                             [](Settings& settings, std::uint64_t paragraph) {
                                 // The cast loses nothing as long as the highest paragraph allowed
                                 // above is at most FFFFh; a wider bound would need a wider field.
                                 settings.memory_start = static_cast<std::uint16_t>(paragraph);
                             }));
    // The bound is the type's own maximum, so the overflow check in parse_whole does the refusing:
    // 18446744073709551615 is taken, one more is not. Zero is a real value here, distinct from the
    // empty optional of an unset variable.
    rows.push_back(whole_row("VPC_DISK_FREE", "a whole number of bytes", 10, 0,
                             std::numeric_limits<std::uint64_t>::max(), "",
                             [](Settings& settings, std::uint64_t bytes) { settings.disk_free_bytes = bytes; }));
    // With no sign allowed even "+5" is refused, and "0.5" falls below the lowest rate.
    rows.push_back(decimal_row("VPC_DISK_RATE", "a decimal number of bytes per second", Sign::none, kLowestDiskRate,
                               kHighestDiskRate,
                               [](Settings& settings, double rate) { settings.disk_rate_bytes_per_second = rate; }));
    rows.push_back(choice_row<bool>("VPC_DISK_CACHE", &Settings::disk_cache, {{"on", true}, {"off", false}}));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Index into the 26-element drive arrays: A is 0, C is 2, Z is 25. The reader captures it
        // by value because it runs after the loop has ended.
        const std::size_t drive = static_cast<std::size_t>(letter - 'A');
        rows.push_back({std::string("VPC_DRIVE_") + letter,
                        host::folder_from_root_forms() + ", or image:PATH, a FAT floppy image",
                        [drive](const std::string& value, Settings& settings) {
                            // The prefix is tested first and its branch returns in every case, so
                            // one value fills either the image or the folder of a drive and never
                            // both.
                            if (value.starts_with(kDriveImagePrefix)) {
                                const std::string path = value.substr(kDriveImagePrefix.size());
                                // "image:" with nothing after it is refused. Otherwise the path is
                                // stored as written; the file is not opened here.
                                if (path.empty())
                                    return false;
                                settings.drive_images[drive] = path;
                                return true;
                            }
                            // What is stored is the folder that folder_from_root returns, not the
                            // text of the variable.
                            std::optional<std::string> folder = host::folder_from_root(value);
                            if (!folder)
                                return false;
                            settings.drive_folders[drive] = std::move(*folder);
                            return true;
                        }});
    }
    rows.push_back({"VPC_SCREEN_DUMP", "the path of a file to create",
                    [](const std::string& value, Settings& settings) {
                        // An empty path could not be told from the field's default, so a variable
                        // that is set but empty is refused.
                        if (value.empty())
                            return false;
                        settings.screen_dump_path = value;
                        return true;
                    }});
    return rows;
}

}  // namespace

const std::vector<SettingRow>& setting_table()
{
    // Initialised once, even with several threads calling, and kept to the end of the program, so
    // references to the rows stay valid.
    static const std::vector<SettingRow> rows = all_rows();
    return rows;
}

}  // namespace config
