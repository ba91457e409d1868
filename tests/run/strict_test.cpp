// --strict for scripts: every end of the four programs on a refusal or an
// error message gives exit code 1 and one line "PROGRAM: MESSAGE" on
// standard error; standard output stays byte for byte as without it, and
// so does every end that is no failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"
#include "tests/veltron/snd_builder.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// The files every case may need: a .snd of one note, a file that is no
// .snd, a .snd cut short, one with a faulty note, a stereo .wav, a .wav that is no PCM file, and a folder where
// TESTSND.UB cannot be created since a folder holds that name.
void write_fixtures(const TempDir& dir)
{
    snd_builder::File snd;
    snd.notes.push_back(snd_builder::note(snd_builder::ramp(3000)));
    dir.write("PIANO.SND", snd_builder::compact(snd));
    dir.write("noise.snd", std::string(200, 'x'));
    // Three notes whose data the file no longer holds: every note skipped.
    snd_builder::File three;
    three.notes.assign(3, snd_builder::note(snd_builder::ramp(3000)));
    dir.write("trunc.snd", snd_builder::compact(three).substr(0, 100));
    // Two notes, the second of a pitch no key has.
    snd_builder::File two;
    two.notes = {snd_builder::note(snd_builder::ramp(3000)), snd_builder::note(snd_builder::ramp(3000)).with_pitch(99)};
    dir.write("two.snd", snd_builder::compact(two));
    const wav_builder::Format stereo;
    dir.write("in.wav", wav_builder::pcm_wav(stereo, wav_builder::samples({1, -1, 300, -300}, 2)));
    wav_builder::Format packed;
    packed.format_tag = 2;
    dir.write("adpcm.wav", wav_builder::pcm_wav(packed, wav_builder::samples({1, -1}, 2)));
    // 24-bit stereo in the extensible form, as sox writes it by default.
    wav_builder::Format extensible{.channels = 2, .sample_rate = 48000, .bits_per_sample = 24, .format_tag = 0xFFFE};
    dir.write("s24.wav", wav_builder::riff({wav_builder::chunk("fmt ", wav_builder::fmt_body(extensible) +
                                                                          wav_builder::u16(22) + wav_builder::u16(24) +
                                                                          wav_builder::u32(3) + wav_builder::u16(1) +
                                                                          std::string(14, '\x11')),
                                            wav_builder::chunk("data", wav_builder::samples({1, -1}, 3))}));
    ::mkdir(dir.file("blocked").c_str(), 0755);
    ::mkdir(dir.file("blocked/TESTSND.UB").c_str(), 0755);
}

struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string answers;   // standard input
    const char* folder;    // where it runs, within the fixtures' folder
    int exit_code;         // without --strict
    std::string err;       // standard error with --strict
    std::string hint = {};  // standard error without --strict
};

ProcessResult run_case(const Case& c, bool strict)
{
    TempDir dir;
    write_fixtures(dir);
    ProcessOptions options;
    if (strict)
        options.args.push_back("--strict");
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"}};
    for (const auto& [name, value] : c.env)
        options.env[name] = value;
    options.cwd = dir.file(c.folder);
    options.stdin_data = c.answers;
    return test_support::run_process(c.program, options);
}

TEST(Strict, RefusalsAndErrorsEndWithExitCode1AndTheirMessageOnStandardError)
{
    const std::map<std::string, std::string> record = {{"VPC_KEYS", "0.5:x;30:y"}};
    const Case cases[] = {
        {"veltron without arguments", VELTRON_BINARY, {}, {}, "", ".", 0,
         "veltron: Syntax: VELTRON <.snd file> [<output directory>]\n"},
        {"veltron, missing input", VELTRON_BINARY, {"nosuch"}, {}, "", ".", 0,
         "veltron: nosuch.snd: Unable to open file: nosuch.snd (No such file or directory)\n",
         "veltron: nosuch.snd: No such file or directory\n"},
        {"veltron, not a .snd", VELTRON_BINARY, {"noise.snd"}, {}, "", ".", 0,
         "veltron: File \"noise.snd\" is not an .snd file.\n"},
        {"veltron, missing output directory", VELTRON_BINARY, {"PIANO", "nowhere"}, {}, "", ".", 0,
         "veltron: Invalid sample directory: nowhere\n"},
        {"veltron, full disk", VELTRON_BINARY, {"PIANO"}, {{"VPC_DISK_FREE", "1000"}}, "", ".", 0,
         "veltron: Disk full - halting.\n"},
        {"veltron converting", VELTRON_BINARY, {"PIANO"}, {}, "", ".", 0, ""},
        // Skipped notes are failures too: each one a line with the file and
        // the note, and a file that gave no note at all says so.
        {"veltron, every note skipped", VELTRON_BINARY, {"trunc.snd"}, {}, "", ".", 0,
         "veltron: trunc.snd: note 1: .snd file corrupt or truncated - note skipped.\n"
         "veltron: trunc.snd: note 2: .snd file corrupt or truncated - note skipped.\n"
         "veltron: trunc.snd: note 3: .snd file corrupt or truncated - note skipped.\n"
         "veltron: trunc.snd: no note written\n"},
        {"veltron, one note of two skipped", VELTRON_BINARY, {"two"}, {}, "", ".", 0,
         "veltron: two.snd: note 2: Note pitch invalid - note skipped.\n"},

        {"murlek without arguments", MURLEK_BINARY, {}, {}, "", ".", 0,
         "murlek: Murlek - .wav recorder for Tandy Syntax: MURLEK [/S] [/T] [/N] [/nnnn] <filename>\n"},
        {"murlek without a file name", MURLEK_BINARY, {"/N"}, {}, "", ".", 0,
         "murlek: You forgot to specify an output file.\n"},
        {"murlek without a DAC", MURLEK_BINARY, {"take"}, {{"VPC_MODEL", "at"}}, "", ".", 0,
         "murlek: This program requires a Tandy DAC chip.\n"},
        {"murlek, missing directory", MURLEK_BINARY, {"/N", "nowhere/take"}, record, "", ".", 0,
         "murlek: nowhere/take.wav: Unable to create file \"nowhere/take.wav\". (No such file or directory)\n",
         "murlek: nowhere/take.wav: No such file or directory\n"},
        {"murlek, full disk", MURLEK_BINARY, {"/N", "take"},
         {{"VPC_KEYS", "0.5:x;30:y"}, {"VPC_DISK_FREE", "100000"}}, "", ".", 0,
         "murlek: Disk full - recording halted.\n"},
        {"murlek, disk error", MURLEK_BINARY, {"/N", "take"}, {{"VPC_KEYS", "0.5:x;3:y"}, {"VPC_DISK_FREE", "30"}},
         "", ".", 0, "murlek: Disk error - recording deleted.\n"},
        {"murlek, disk slower than the DAC", MURLEK_BINARY, {"/N", "/44100", "take"},
         {{"VPC_KEYS", "0.5:x;30:y"}, {"VPC_DISK_RATE", "20000"}}, "", ".", 0,
         "murlek: Input overflow - unable to maintain sampling rate.  Record to a hard disk or RAM disk, or "
         "specify a lower rate.  Recording deleted.\n"},
        {"murlek recording", MURLEK_BINARY, {"/N", "take"}, {{"VPC_KEYS", "0.5:x;1:y"}}, "", ".", 0, ""},

        {"pellora without a DAC", PELLORA_BINARY, {}, {{"VPC_MODEL", "at"}}, "", ".", 0,
         "pellora: This program requires a Tandy DAC.\n"},
        {"pellora without memory", PELLORA_BINARY, {}, {{"VPC_MEMORY_START", "9001"}}, "", ".", 0,
         "pellora: Insufficient memory.\n"},
        // File errors return to the menu: each is a line when it happens,
        // and the run that met them ends with exit code 1.
        {"pellora, TESTSND.UB cannot be created, twice", PELLORA_BINARY, {},
         {{"VPC_KEYS", "0:6\\r\\r6\\r\\r9\\r"}}, "", "blocked", 0,
         "pellora: Unable to create output file.\npellora: Unable to create output file.\n"},
        {"pellora, full disk", PELLORA_BINARY, {}, {{"VPC_KEYS", "0:6\\r\\r9\\r"}, {"VPC_DISK_FREE", "100"}}, "",
         ".", 0, "pellora: Error writing file.\n"},
        {"pellora writing the buffer", PELLORA_BINARY, {}, {{"VPC_KEYS", "0:6\\r9\\r"}}, "", ".", 0, ""},

        {"zinto without arguments", ZINTO_BINARY, {}, {}, "", ".", 1,
         "zinto: Usage:  ZINTO <input file> <output file> - see docs for details.\n"},
        {"zinto, missing input", ZINTO_BINARY, {"nosuch.wav", "out.wav"}, {}, "", ".", 1,
         "zinto: nosuch.wav: Error opening input file. (No such file or directory)\n",
         "zinto: nosuch.wav: No such file or directory\n"},
        // A refused header: the file, the message and what was found; without
        // --strict what was found comes as a hint.
        {"zinto, not a PCM file", ZINTO_BINARY, {"adpcm.wav", "out.wav"}, {}, "", ".", 1,
         "zinto: adpcm.wav: Input .wav file invalid or unsupported type. (compressed samples (format tag 2, "
         "Microsoft ADPCM); sox IN -t wavpcm -e signed-integer OUT makes a file that zinto takes)\n",
         "zinto: adpcm.wav: compressed samples (format tag 2, Microsoft ADPCM); sox IN -t wavpcm -e signed-integer "
         "OUT makes a file that zinto takes\n"},
        {"zinto, an extensible file", ZINTO_BINARY, {"s24.wav", "out.wav"}, {}, "", ".", 1,
         "zinto: s24.wav: Input .wav file invalid or unsupported type. (WAVE_FORMAT_EXTENSIBLE with sub-format 1 "
         "(PCM) in a 'fmt ' chunk of 40 bytes; sox IN -t wavpcm OUT makes a file that zinto takes)\n",
         "zinto: s24.wav: WAVE_FORMAT_EXTENSIBLE with sub-format 1 (PCM) in a 'fmt ' chunk of 40 bytes; sox IN -t "
         "wavpcm OUT makes a file that zinto takes\n"},
        {"zinto converting", ZINTO_BINARY, {"in.wav", "out.wav"}, {}, "y\ny\ny\n", ".", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult plain = run_case(c, false);
        EXPECT_EQ(plain.exit_code, c.exit_code);
        EXPECT_EQ(plain.err, c.hint);
        const ProcessResult strict = run_case(c, true);
        EXPECT_EQ(strict.exit_code, c.err.empty() ? c.exit_code : 1);
        EXPECT_EQ(strict.err, c.err);
        EXPECT_EQ(strict.out, plain.out);
    }
}

}  // namespace
