// The four programs' ordinary runs on the virtual machine use nothing that
// the chips and the BIOS do not model: no "not handled" line appears.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/veltron/snd_builder.h"
#include "tests/support/wav_builder.h"

namespace {

// One program run: env is added to the machine settings that the runs share, and answers serves a
// program that asks its questions on standard input.
struct QuietRun {
    const char* name;
    const char* binary;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string answers;  // standard input
};

TEST(QuietRuns, OrdinaryRunsOfTheFourProgramsLogNothingAsNotHandled)
{
    test_support::TempDir dir;
    snd_builder::File snd;
    // One note with a sustain part and one without, so that the conversion meets both kinds.
    snd.notes.push_back(snd_builder::note(snd_builder::ramp(3000)).with_sustain(1001, 2000));
    snd.notes.push_back(snd_builder::note(snd_builder::ramp(500)));
    dir.write("PIANO.SND", snd_builder::compact(snd));
    const wav_builder::Format stereo;  // 16-bit stereo at 22050 Hz
    // Six values make three stereo frames. The last pair holds both ends of the 16-bit range, and
    // the two channels nearly cancel when mixed.
    dir.write("in.wav", wav_builder::pcm_wav(stereo, wav_builder::samples({1, -1, 300, -300, 32767, -32768}, 2)));

    const std::map<std::string, std::string> machine{
        {"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:1000"}, {"VPC_DAC_OUT", "null"}};
    // The runs share one folder and go in this order, so files written by an earlier run are still
    // there for a later one. $2B11 is 11025 in hexadecimal.
    const QuietRun runs[] = {
        {"VELTRON converting a .snd", VELTRON_BINARY, {"PIANO"}, {}, ""},
        {"MURLEK measuring and recording", MURLEK_BINARY, {"take"}, {{"VPC_KEYS", "4:x;6:y"}}, ""},
        {"MURLEK recording at a fixed rate", MURLEK_BINARY, {"/N", "/$2B11", "fixed"}, {{"VPC_KEYS", "0.5:x;3:y"}}, ""},
        {"PELLORA recording, playing and writing", PELLORA_BINARY, {},
         {{"VPC_KEYS", "0:1\\r\\r4\\r600\\r2\\r6\\r9\\r"}}, ""},
        {"ZINTO mixing, narrowing and halving", ZINTO_BINARY, {"in.wav", "out.wav"}, {}, "y\ny\ny\n"},
    };
    for (const QuietRun& run : runs) {
        test_support::ProcessOptions options;
        options.args = run.args;
        options.env = machine;
        // insert keeps the value of a name that is already present, so a row can add variables but
        // cannot override those in machine.
        options.env.insert(run.env.begin(), run.env.end());
        options.cwd = dir.path();
        options.stdin_data = run.answers;
        const test_support::ProcessResult result = test_support::run_process(run.binary, options);
        EXPECT_EQ(result.exit_code, 0) << run.name << "\n" << result.out;
        // Standard error must be wholly empty, which is stricter than looking for "not handled".
        // Since --quiet is not passed, a hint about the command line would fail the run too.
        EXPECT_EQ(result.err, "") << run.name;
    }
}

}  // namespace
