// The VPC_* settings as the machine reads them: which texts each one takes,
// the line that refuses any other, and the refusal of unknown names.
#include "platform/config/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/config/setting_names.h"
#include "facts/shown_text.h"

namespace {

// A drive's host folder is written as the host's users write folders.
#ifdef _WIN32
constexpr const char* kDriveForms =
    "a host folder given with its drive (C:\\SOUNDS) or as a network share (\\\\SERVER\\SHARE), or image:PATH, "
    "a FAT floppy image";
// The folder is given with backslashes and a closing one, and is expected back with forward
// slashes and none, so GoodValuesAreRead also checks that rewriting here. On other hosts the two
// texts are the same.
constexpr const char* kHostFolder = "C:\\tmp\\";
constexpr const char* kHostFolderAtTheFace = "C:/tmp";
#else
constexpr const char* kDriveForms =
    "a host folder given from the root (beginning with /), or image:PATH, a FAT floppy image";
constexpr const char* kHostFolder = "/tmp";
constexpr const char* kHostFolderAtTheFace = "/tmp";
#endif

// Feeds read_settings from a map in place of the process's environment, so a test sees just the
// settings it names. A name missing from the map gives nullopt, an unset variable; a name with an
// empty text is a set one. The tests need that difference: settings_from({}) yields the defaults,
// while an empty VPC_DISK_FREE is refused.
config::SettingsResult settings_from(const std::map<std::string, std::string>& values)
{
    return config::read_settings([&values](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        // Both arms need a common type: nullopt and a plain string have none, so the string is
        // wrapped by hand.
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

struct Row {
    const char* name;
    const char* value;
};

// Each value is set alone, so the error can come from no other setting. This test checks the start
// of the line and its shape; the list of accepted forms is compared word for word in the next one.
TEST(Settings, EachBadValueIsRefusedWithOneLineNamingItAndItsAcceptedForms)
{
    // Many rows sit just past a limit: -900000.1 against -900000, 7FF against 800, and
    // 18446744073709551616, which is 2 to the 64th and one more than 64 bits hold. The long
    // VPC_MEMORY_START ends in 1F00, a good value, so a reader that let the number wrap would take
    // it. A doubled backslash is one backslash in the setting, so "1:\\x00" holds an escape for
    // the key reader and not a NUL byte.
    const Row bad[] = {
        {"VPC_CLOCK", "fast"},
        {"VPC_MODEL", "pcjr"},
        {"VPC_DAC_IN", "tone:"},
        {"VPC_DAC_IN", "tone:0"},
        {"VPC_DAC_IN", "tone:-440"},
        {"VPC_DAC_IN", "tone: 440"},
        {"VPC_DAC_IN", "tone:1e3"},
        {"VPC_DAC_IN", "tone:1000000.5"},
        {"VPC_DAC_IN", "tone:440:200"},
        {"VPC_DAC_IN", "tone:440:127.5"},
        {"VPC_DAC_IN", "wav:"},
        {"VPC_DAC_OUT", "speaker"},
        {"VPC_DAC_FILTER", "on"},
        {"VPC_DAC_FILTER", "Speaker"},
        {"VPC_KEYS", "x:abc"},
        {"VPC_KEYS", "1:\\q"},
        {"VPC_KEYS", "1:\\x4"},
        {"VPC_KEYS", " 1:a"},
        {"VPC_KEYS", "-1:a"},
        {"VPC_KEYS", "+1:a"},
        {"VPC_KEYS", "1e3:a"},
        {"VPC_KEYS", "1.:a"},
        // Keys no key types: the NUL byte, bytes above 7Fh, UTF-8.
        {"VPC_KEYS", "1:\\x00"},
        {"VPC_KEYS", "1:\\xff"},
        {"VPC_KEYS", "1:caf\xC3\xA9"},
        // Beyond the machine's clock.
        {"VPC_KEYS", "9000000.001:a"},
        {"VPC_KEYS", "99999999999999999999:a"},
        {"VPC_DAC_PPM", "lots"},
        {"VPC_DAC_PPM", "1e300"},
        {"VPC_DAC_PPM", "-999999.9999"},
        {"VPC_DAC_PPM", "-900000.1"},
        {"VPC_DAC_PPM", "9000001"},
        {"VPC_DAC_PPM", " 5"},
        {"VPC_DAC_PPM", "5 "},
        {"VPC_DAC_PPM", "--5"},
        {"VPC_DAC_PPM", "inf"},
        {"VPC_DAC_PPM", "nan"},
        {"VPC_DAC_PPM", "0x10"},
        {"VPC_MEMORY_START", "A000"},
        {"VPC_MEMORY_START", "0"},
        {"VPC_MEMORY_START", "1"},
        {"VPC_MEMORY_START", "7FF"},
        {"VPC_MEMORY_START", "xyz"},
        {"VPC_MEMORY_START", "0x1F00"},
        {"VPC_MEMORY_START", " 1F00"},
        {"VPC_MEMORY_START", "+1F00"},
        {"VPC_MEMORY_START", "10000000000000000001F00"},
        {"VPC_DISK_FREE", "-5"},
        {"VPC_DISK_FREE", " -5"},
        {"VPC_DISK_FREE", "5 "},
        {"VPC_DISK_FREE", "1.5"},
        {"VPC_DISK_FREE", "18446744073709551616"},
        {"VPC_DISK_FREE", ""},
        {"VPC_DISK_RATE", "0"},
        {"VPC_DISK_RATE", "1e-300"},
        {"VPC_DISK_RATE", "0.000001"},
        {"VPC_DISK_RATE", "0.5"},
        {"VPC_DISK_RATE", "1000000001"},
        {"VPC_DISK_RATE", "+25000"},
        {"VPC_DISK_CACHE", "yes"},
        {"VPC_DISK_CACHE", "OFF"},
        {"VPC_DRIVE_D", "relative/x"},
        {"VPC_DRIVE_D", ""},
        {"VPC_SCREEN_DUMP", ""},
    };
    for (const Row& row : bad) {
        SCOPED_TRACE(std::string(row.name) + "=" + row.value);
        const std::string error = settings_from({{row.name, row.value}}).error;
        // The message quotes the value through shown_text, so the expected start must do the same:
        // the two raw bytes after "caf" appear as \xC3\xA9, and the single backslash of 1:\q
        // appears doubled.
        const std::string start =
            std::string("bad value for ") + row.name + ": \"" + facts::shown_text(row.value) + "\" (accepted: ";
        EXPECT_EQ(error.substr(0, start.size()), start);
        EXPECT_EQ(error.back(), ')');
        // A refusal has to stay on one line whatever the value holds.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The forms are written from the words and ranges that the readers take.
TEST(Settings, TheRefusalListsTheAcceptedForms)
{
    // The whole line is compared here, so a change to a range or a word in a reader must show up
    // in its text as well. The drive rows take kDriveForms, which differs between Windows and
    // other hosts.
    const struct {
        Row setting;
        const char* forms;
    } cases[] = {
        {{"VPC_DISK_RATE", "1e-300"}, "a decimal number of bytes per second from 1 to 1000000000"},
        {{"VPC_CLOCK", "fast"}, "real or virtual"},
        {{"VPC_DAC_FILTER", "on"}, "off or speaker"},
        {{"VPC_MODEL", "pcjr"}, "tl, sl, at or shim"},
        {{"VPC_DAC_PPM", "-900001"}, "a decimal number from -900000 to 9000000"},
        {{"VPC_MEMORY_START", "7FF"},
         "a hexadecimal paragraph from 800 to 9FFF, above the vector table, the BIOS data and DOS and below video "
         "memory"},
        {{"VPC_DISK_FREE", "-1"}, "a whole number of bytes from 0 to 18446744073709551615"},
        {{"VPC_DISK_CACHE", "yes"}, "on or off"},
        {{"VPC_DAC_IN", "tone:0"},
         "host, host:NAME, silence, tone:HZ or tone:HZ:PEAK (HZ a decimal number above 0 up to 1000000, PEAK 0 to "
         "127), or wav:PATH"},
        {{"VPC_DAC_OUT", "speaker"}, "host, host:NAME, null or wav:PATH"},
        {{"VPC_KEYS", "x"},
         "SECONDS:TEXT;SECONDS:TEXT... with SECONDS a decimal number from 0 to 9000000 and TEXT the characters that "
         "keys type, escapes \\r \\e \\b \\xHH \\; \\\\, or ^C or ^Break as a whole TEXT"},
        {{"VPC_DRIVE_Z", "z"}, kDriveForms},
        {{"VPC_DRIVE_A", "image:"}, kDriveForms},
        {{"VPC_SCREEN_DUMP", ""}, "the path of a file to create"},
    };
    for (const auto& c : cases) {
        // The value goes into the expected text as it is, without shown_text, so a row added here
        // needs a value that shown_text leaves unchanged: no backslash, control character or byte
        // above 7Fh.
        EXPECT_EQ(settings_from({{c.setting.name, c.setting.value}}).error,
                  std::string("bad value for ") + c.setting.name + ": \"" + c.setting.value + "\" (accepted: " +
                      c.forms + ")");
    }
}

// These are the accepting side of the limits that the refusal rows overstep, so the ends
// themselves are shown to belong to the ranges.
TEST(Settings, NumbersAtTheEndsOfTheirRangesAreTaken)
{
    // Reads the number without looking at the error, so a refusal would show up here as a wrong
    // value.
    const auto ppm = [](const char* text) { return settings_from({{"VPC_DAC_PPM", text}}).settings.dac_ppm; };
    EXPECT_EQ(ppm("-900000"), -900000);
    EXPECT_EQ(ppm("9000000"), 9000000);
    // A leading plus is taken for VPC_DAC_PPM, though VPC_DISK_RATE and VPC_MEMORY_START refuse
    // one. 12.5 and 0.25 are exact in binary, so plain equality is enough.
    EXPECT_EQ(ppm("+12.5"), 12.5);
    EXPECT_EQ(ppm("-0.25"), -0.25);

    // Five settings are read in one go, each at an end of its range. The hexadecimal paragraph is
    // in small letters here and in capitals elsewhere, and both are taken.
    const config::SettingsResult ends = settings_from({{"VPC_DISK_RATE", "1"},
                                                       {"VPC_DISK_FREE", "18446744073709551615"},
                                                       {"VPC_MEMORY_START", "9fff"},
                                                       {"VPC_DAC_IN", "tone:1000000:0"},
                                                       {"VPC_KEYS", "9000000:a;0:b"}});
    ASSERT_EQ(ends.error, "");
    EXPECT_EQ(ends.settings.disk_rate_bytes_per_second, 1.0);
    EXPECT_EQ(ends.settings.disk_free_bytes, 18446744073709551615u);
    EXPECT_EQ(ends.settings.memory_start, 0x9FFF);
    EXPECT_EQ(ends.settings.dac_in.tone_hz, 1000000);
    EXPECT_EQ(ends.settings.dac_in.tone_peak, 0);
    ASSERT_EQ(ends.settings.keys.size(), 2u);
    // The script gives 9000000 before 0, and the entry written first is still first: the reader
    // keeps the order of the text and does not sort by time.
    EXPECT_EQ(ends.settings.keys[0].at_seconds, 9000000);
    EXPECT_EQ(settings_from({{"VPC_MEMORY_START", "800"}}).settings.memory_start, 0x800);
    EXPECT_EQ(settings_from({{"VPC_DISK_FREE", "0"}}).settings.disk_free_bytes, 0u);
}

TEST(Settings, GoodValuesAreRead)
{
    // In the VPC_KEYS script an escaped semicolon belongs to the text and a bare one ends the
    // entry, so "3:\x1b\;;4:" gives ESC and a semicolon, then starts the entry for second 4. ^C as
    // a whole text becomes its own kind of entry, while \x03 stays an ordinary character within a
    // text.
    const auto result = settings_from({{"VPC_CLOCK", "virtual"},
                                       {"VPC_MODEL", "sl"},
                                       {"VPC_DAC_IN", "tone:440.5:100"},
                                       {"VPC_DAC_OUT", "wav:/tmp/x.wav"},
                                       {"VPC_DAC_FILTER", "speaker"},
                                       {"VPC_KEYS", "0.5:ab\\r;2:^C;3:\\x1b\\;;4:^Break;5:\\x03\\x09\\e\\b"},
                                       {"VPC_MEMORY_START", "1f00"},
                                       {"VPC_DISK_FREE", "1000"},
                                       {"VPC_DRIVE_A", kHostFolder},
                                       {"VPC_DRIVE_B", "image:disks/sounds.img"}});
    ASSERT_EQ(result.error, "");
    const config::Settings& s = result.settings;
    EXPECT_EQ(s.clock, config::ClockMode::virtual_time);
    EXPECT_EQ(s.model, config::Model::sl);
    EXPECT_EQ(s.dac_in.kind, config::DacInputKind::tone);
    EXPECT_DOUBLE_EQ(s.dac_in.tone_hz, 440.5);
    EXPECT_DOUBLE_EQ(s.dac_in.tone_peak, 100);
    EXPECT_EQ(s.dac_out.path, "/tmp/x.wav");
    EXPECT_EQ(s.dac_filter, config::DacFilter::speaker);
    // Without the setting the filter is off, the same as when "off" is written out; the disk cache
    // below is the other way round and defaults to on.
    EXPECT_EQ(settings_from({}).settings.dac_filter, config::DacFilter::off);
    EXPECT_EQ(settings_from({{"VPC_DAC_FILTER", "off"}}).settings.dac_filter, config::DacFilter::off);
    EXPECT_TRUE(settings_from({}).settings.disk_cache);
    EXPECT_TRUE(settings_from({{"VPC_DISK_CACHE", "on"}}).settings.disk_cache);
    EXPECT_FALSE(settings_from({{"VPC_DISK_CACHE", "off"}}).settings.disk_cache);
    // The checks below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(s.keys.size(), 5u);
    EXPECT_EQ(s.keys[0].text, "ab\r");
    EXPECT_EQ(s.keys[1].kind, config::ScriptedKeys::Kind::ctrl_c);
    EXPECT_EQ(s.keys[2].text, "\x1B;");
    EXPECT_EQ(s.keys[3].kind, config::ScriptedKeys::Kind::ctrl_break);
    EXPECT_EQ(s.keys[4].text, "\x03\t\x1B\b");
    EXPECT_EQ(s.memory_start, 0x1F00);
    EXPECT_EQ(s.disk_free_bytes, 1000u);
    // Drive A is index 0 and B is index 1. A folder and an image are kept in separate lists, so B
    // has an image and no folder. The image's path may be relative, while a relative folder is
    // refused.
    EXPECT_EQ(s.drive_folders[0], kHostFolderAtTheFace);
    EXPECT_EQ(s.drive_images[1], "disks/sounds.img");
    EXPECT_FALSE(s.drive_folders[1]);
}

// "host" opens the default PCM, "host:NAME" the one named (ALSA's names
// hold colons and commas); a name must be given after the colon.
TEST(Settings, HostNamesTheAlsaDevice)
{
    // Splitting at the first colon alone is what lets "host:hw:1,0" give the device "hw:1,0".
    const struct {
        const char* value;
        const char* device;  // null: refused
    } cases[] = {{"host", "default"}, {"host:second", "second"}, {"host:hw:1,0", "hw:1,0"}, {"host:", nullptr}};
    for (const auto& c : cases) {
        const auto result = settings_from({{"VPC_DAC_IN", c.value}, {"VPC_DAC_OUT", c.value}});
        if (c.device == nullptr) {
            EXPECT_NE(result.error.find("VPC_DAC_IN"), std::string::npos) << c.value;
            // With both settings bad, the line is checked for VPC_DAC_IN, so VPC_DAC_OUT is tried
            // again alone to show that it refuses an empty name too.
            EXPECT_NE(settings_from({{"VPC_DAC_OUT", c.value}}).error.find("VPC_DAC_OUT"), std::string::npos);
            continue;
        }
        ASSERT_EQ(result.error, "") << c.value;
        EXPECT_EQ(result.settings.dac_in.kind, config::DacInputKind::host);
        // Even a bare "host" counts as chosen: is_default is false although the device is named
        // "default".
        EXPECT_FALSE(result.settings.dac_in.is_default);
        EXPECT_EQ(result.settings.dac_in.device, c.device);
        EXPECT_EQ(result.settings.dac_out.kind, config::DacOutputKind::host);
        EXPECT_EQ(result.settings.dac_out.device, c.device);
    }
}

TEST(SettingNames, AnUnknownVpcNameIsRefusedWithTheClosestKnownOne)
{
    // The pairs cover a name too long, one too short, a lost underscore and wrong case, as names
    // are matched with their case. The bare prefix "VPC_" is still answered with a suggestion.
    const std::pair<const char*, const char*> cases[] = {
        {"VPC_DAC_INPUT", "VPC_DAC_IN"},   {"VPC_KEY", "VPC_KEYS"},          {"VPC_DISKRATE", "VPC_DISK_RATE"},
        {"VPC_DRIVE_c", "VPC_DRIVE_C"},    {"VPC_SCREENDUMP", "VPC_SCREEN_DUMP"},
        {"VPC_clock", "VPC_CLOCK"},        {"VPC_", "VPC_KEYS"},
    };
    for (const auto& [unknown, closest] : cases) {
        // VPC_CLOCK is a known name and comes first, so the check has to pass over it and name the
        // second.
        EXPECT_EQ(config::unknown_setting_error({"VPC_CLOCK", unknown}),
                  std::string("unknown setting ") + unknown + " (did you mean " + closest + "?)");
    }
    EXPECT_EQ(config::unknown_setting_error(config::known_setting_names()), "");
    EXPECT_EQ(config::unknown_setting_error({}), "");
}

// Ties the list of known names to the reader: a name that is listed but that read_settings does
// not look up would bring no error, and the test would fail on it.
TEST(SettingNames, EveryKnownNameIsReadByTheMachine)
{
    // An empty value is refused by every setting but VPC_KEYS, where it is
    // a script without keys.
    for (const std::string& name : config::known_setting_names()) {
        // "no time" has no colon and so no SECONDS part, which makes it a bad script.
        const std::string value = name == "VPC_KEYS" ? "no time" : "";
        const std::string error = settings_from({{name, value}}).error;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind("bad value for " + name + ":", 0), 0u) << name;
    }
}

}  // namespace
