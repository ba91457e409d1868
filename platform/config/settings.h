// The virtual machine's configuration, read once at start from VPC_*
// environment variables, like an emulator's configuration file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

enum class ClockMode { real, virtual_time };
enum class Model { tl, sl, at, shim };

enum class DacInputKind { host, silence, tone, wav };
enum class DacOutputKind { host, null, wav };
// What the host's playback device makes of the DAC's output: nothing (the
// held samples as the chip makes them), or the band of the machine's small
// built-in speaker.
enum class DacFilter { off, speaker };

// What VPC_DRIVE_X puts before the host path of a floppy image.
inline constexpr std::string_view kDriveImagePrefix = "image:";

// The ALSA PCM that `host` opens unless `host:NAME` names another.
inline constexpr const char* kDefaultHostDevice = "default";

struct DacInputSetting {
    DacInputKind kind = DacInputKind::host;
    bool is_default = true;  // host was not asked for, only taken as the default
    double tone_hz = 0;
    double tone_peak = 127;  // peak deviation from 80h, 0..127
    std::string path;
    std::string device = kDefaultHostDevice;  // the ALSA PCM of host
};

struct DacOutputSetting {
    DacOutputKind kind = DacOutputKind::host;
    bool is_default = true;
    std::string path;
    std::string device = kDefaultHostDevice;
};

// One scripted keyboard entry of VPC_KEYS: text typed at a machine time.
struct ScriptedKeys {
    double at_seconds = 0;
    enum class Kind { text, ctrl_c, ctrl_break } kind = Kind::text;
    std::string text;  // escapes already decoded: \r is Enter, \x1B is Esc ...
};

struct Settings {
    ClockMode clock = ClockMode::real;
    Model model = Model::tl;
    DacInputSetting dac_in;
    DacOutputSetting dac_out;
    DacFilter dac_filter = DacFilter::off;
    std::vector<ScriptedKeys> keys;
    double dac_ppm = 0;
    std::optional<std::uint16_t> memory_start;  // first free paragraph
    std::optional<std::uint64_t> disk_free_bytes;
    std::optional<double> disk_rate_bytes_per_second;
    // Writes to disk files gather behind space reserved on the host, a full
    // disk still met at the very write (VPC_DISK_CACHE=on); off, every write
    // goes straight through.
    bool disk_cache = true;
    std::array<std::optional<std::string>, 26> drive_folders;  // A: .. Z:
    // Drives whose disk is a FAT floppy image on the host, read-only: the
    // image's host path (VPC_DRIVE_X=image:PATH). A drive has a folder or
    // an image, never both.
    std::array<std::optional<std::string>, 26> drive_images;
    std::string screen_dump_path;
};

// Looks a variable up; the default reads the process environment.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment process_environment();

struct SettingsResult {
    Settings settings;
    // One line naming the variable and, for a bad value, the forms it
    // takes; empty when all were good.
    std::string error;
};

// Reads the settings the machine knows; a value out of its form or range
// is refused.
SettingsResult read_settings(const Environment& env);

// The settings of this process: a VPC_ variable the machine does not know
// is refused before any value is read.
SettingsResult read_process_settings();

}  // namespace config
