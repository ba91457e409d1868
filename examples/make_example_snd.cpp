// Writes an example DeskMate sound file in the compact layout: a looped
// tone at C2, a plucked one-shot an octave higher and a click without a
// pitch. The file gives 11000 Hz, but its tones are in tune as the .not
// report reads them: at the rate at which a tracker plays key C2 with
// finetune +1, so that veltron's default tuning is right for them (its
// rate tuning would play them almost five semitones sharp).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kSampleRate = 11000;
constexpr double kPi = 3.14159265358979323846;
// The Amiga's PAL clock over key C2's period, an eighth of a semitone up.
const double kReportRateHz = 3546895.0 / 428 * std::exp2(1.0 / 96);
constexpr double kC2Hz = 261.6256;

struct ExampleNote {
    std::uint8_t pitch;
    std::vector<std::uint8_t> data;
    std::int32_t sustain_start;
    std::int32_t sustain_end;
};

std::uint8_t to_unsigned(double level)
{
    return static_cast<std::uint8_t>(std::lround(128.0 + 100.0 * std::max(-1.0, std::min(1.0, level))));
}

// An organ-like tone whose sustain region holds 20 whole cycles in 638
// samples (C2 within a cent), so that its repeat joins without a click.
ExampleNote looped_tone()
{
    constexpr int kRepeatCycles = 20;
    const int repeat_bytes = 2 * static_cast<int>(std::lround(kRepeatCycles * kReportRateHz / kC2Hz / 2));
    ExampleNote note{33, {}, 5 * repeat_bytes, 6 * repeat_bytes - 1};
    for (int i = 0; i < 7 * repeat_bytes; ++i) {
        const double phase = 2 * kPi * kRepeatCycles * i / repeat_bytes;
        const double attack = std::min(1.0, i / 800.0);
        note.data.push_back(to_unsigned(attack * (0.7 * std::sin(phase) + 0.25 * std::sin(2 * phase))));
    }
    return note;
}

ExampleNote plucked_one_shot()
{
    ExampleNote note{45, {}, 0, 0};
    for (int i = 0; i < 6000; ++i) {
        const double phase = 2 * kPi * i * 2 * kC2Hz / kReportRateHz;
        note.data.push_back(to_unsigned(std::exp(-i / 1200.0) * std::sin(phase)));
    }
    return note;
}

ExampleNote click()
{
    ExampleNote note{255, {}, 0, 0};
    for (int i = 0; i < 501; ++i)
        note.data.push_back(to_unsigned(std::exp(-i / 60.0) * ((i / 3) % 2 == 0 ? 1.0 : -1.0)));
    return note;
}

void put(std::string& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string compact_file(const std::vector<ExampleNote>& notes)
{
    constexpr std::size_t kHeader = 16;
    constexpr std::size_t kNoteHeader = 28;
    std::string bytes(kHeader + kNoteHeader * notes.size(), '\0');
    put(bytes, 0, 0x1A, 1);
    put(bytes, 2, static_cast<std::uint32_t>(notes.size()), 1);
    put(bytes, 14, kSampleRate, 2);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ExampleNote& note = notes[i];
        const std::size_t at = kHeader + kNoteHeader * i;
        put(bytes, at, note.pitch, 1);
        put(bytes, at + 4, static_cast<std::uint32_t>(bytes.size()), 4);
        put(bytes, at + 16, static_cast<std::uint32_t>(note.data.size()), 4);
        put(bytes, at + 20, static_cast<std::uint32_t>(note.sustain_start), 4);
        put(bytes, at + 24, static_cast<std::uint32_t>(note.sustain_end), 4);
        bytes.append(note.data.begin(), note.data.end());
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output .snd file>\n", argv[0]);
        return 2;
    }
    const std::string bytes = compact_file({looped_tone(), plucked_one_shot(), click()});
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
