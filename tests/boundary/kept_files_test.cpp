// A file that a run names as an output but never writes stays as it was: a
// create over it holds it from then on, and empties it only at the first
// write. A run that refuses its input, or is interrupted at a question,
// leaves the old file byte for byte; a run that writes replaces it.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/boundary/boundary_rows.h"
#include "tests/support/terminal_run.h"
#include "tests/support/wav_builder.h"

namespace {

using namespace boundary_test;

const std::string kOld = "an old take\n";

// Stereo 24-bit PCM in the extensible layout, which ZINTO refuses.
std::string extensible_24_bit()
{
    using namespace wav_builder;
    const std::string format = u16(0xFFFE) + u16(2) + u32(44100) + u32(44100 * 6) + u16(6) + u16(24) + u16(22) +
                               u16(24) + u32(3) + u32(1) + std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
    return riff({chunk("fmt ", format), chunk("data", std::string(600, '\0'))});
}

TEST(KeptFiles, ARunThatNeverWritesItsOutputLeavesTheOldFile)
{
    Fixtures fixtures = standard_fixtures();
    fixtures.files["s24.wav"] = extensible_24_bit();
    const auto old_at = [](const std::string& name) {
        return [name](const test_support::TempDir& dir) { dir.write(name, kOld); };
    };
    const std::vector<Row> rows = {
        {"zinto refusing its input", "\"$ZINTO\" s24.wav keep.wav </dev/null", {}, 1,
         "Input .wav file invalid or unsupported type.\r\n",
         "zinto: s24.wav: WAVE_FORMAT_EXTENSIBLE with sub-format 1 (PCM) in a 'fmt ' chunk of 40 bytes; sox IN -t "
         "wavpcm OUT makes a file that zinto takes\n",
         {{"keep.wav", kOld}}, old_at("keep.wav")},
        {"zinto converting", "\"$ZINTO\" in.wav keep.wav </dev/null >/dev/null", {}, 0, "", "", {{"keep.wav", kWav}},
         old_at("keep.wav")},
    };
    run_rows(rows, fixtures);
}

// Ctrl-C typed at a question, or SIGINT sent there, ends ZINTO before it
// writes its output.
TEST(KeptFiles, ZintoInterruptedAtAQuestionLeavesTheOldFile)
{
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "sent");
        test_support::TempDir dir;
        dir.write("in.wav", kWav);
        dir.write("keep.wav", kOld);
        test_support::TerminalRunOptions options;
        options.args = {"in.wav", "keep.wav"};
        options.cwd = dir.path();
        test_support::TerminalRun run(ZINTO_BINARY, options);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_prompt("(Y/n)  "));
        if (typed)
            run.type("\x03");
        else
            run.send_signal(SIGINT);
        EXPECT_EQ(run.finish(), 255) << run.shown();
        EXPECT_EQ(dir.read("keep.wav"), kOld);
    }
}

}  // namespace
