// Share modes hold between processes: while one ZINTO reads its input and
// writes its output, no second program may empty either, and an input that
// some other tool cuts short under it ends in the read-error message.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

// The programs end their own lines with CR LF, while the status lines that follow in the same
// expected text end with a bare LF.
const std::string kZintoCreate = "Unable to create output file.\r\n";
const std::string kZintoOpen = "Error opening input file.\r\n";

TEST(ShareModes, HoldAcrossProcesses)
{
    // How each program fared is read from the "second:" and "first:" lines in the expected output.
    // MURLEK ends with 0 even when it is refused, so its row rests on the message text. That
    // first.wav equals kWav shows the first ZINTO finished its copy undisturbed.
    const std::vector<Row> rows = {
        {"a second zinto cannot empty the first one's input",
         while_first_zinto_holds("\"$ZINTO\" song.snd in.wav"), {}, 0, kZintoCreate + "second: 1\nfirst: 0\n", "zinto: in.wav: another program has it open for reading or writing\n",
         {{"first.wav", kWav}}},
        {"a second zinto cannot write the first one's output",
         while_first_zinto_holds("\"$ZINTO\" in.wav first.wav"), {}, 0, kZintoCreate + "second: 1\nfirst: 0\n", "zinto: first.wav: another program has it open for reading or writing\n",
         {{"first.wav", kWav}}},
        {"a second zinto cannot read the output being written",
         while_first_zinto_holds("\"$ZINTO\" first.wav other.wav"), {}, 0, kZintoOpen + "second: 1\nfirst: 0\n", "zinto: first.wav: another program has it open for reading or writing\n",
         {{"first.wav", kWav}, {"other.wav", std::nullopt}}},
        {"murlek cannot record over the first one's input",
         while_first_zinto_holds("\"$MURLEK\" /N in.wav"), {{"VPC_KEYS", "0.1:x;0.2:x"}}, 0,
         "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 11000Hz.\r\nUnable to create file "
         "\"in.wav\".\r\nsecond: 0\nfirst: 0\n",
         "murlek: in.wav: another program has it open for reading or writing\n", {{"first.wav", kWav}}},
        {"a reader beside the first one's input is fine", while_first_zinto_holds("\"$ZINTO\" in.wav other.wav </dev/null >/dev/null"),
         {}, 0, "second: 0\nfirst: 0\n", "", {{"first.wav", kWav}, {"other.wav", kWav}}},
    };
    run_rows(rows, standard_fixtures());
}

// An 8-bit mono input of 4 MB, which ZINTO copies at 1 MB/s of real time.
std::string big_mono_wav()
{
    // The 44 header bytes are kept and the sound data replaced, so both lengths in the header must
    // be rewritten to match.
    std::string bytes = kWav.substr(0, 44);
    const std::uint32_t size = 4000000;
    for (int i = 0; i < 4; ++i) {
        // Lengths are little-endian: 4000000 is 3D0900h, stored as 00 09 3D 00. The RIFF length at
        // 4 counts what follows its own field, 36 header bytes more than the data.
        bytes[40 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        bytes[4 + i] = static_cast<char>(((size + 36) >> (8 * i)) & 0xFF);
    }
    bytes.append(size, '\x55');
    return bytes;
}

TEST(ShareModes, AnInputCutShortWhileZintoReadsItIsAReadError)
{
    // At 1000000 bytes a second the copy needs about four seconds of real time. The loop waits for
    // 100000 bytes of output, so the cut to 1500000 lands well ahead of the reader. "echo 0"
    // stands in until out.wav exists, and "wait" lets zinto.txt be complete before its last two
    // lines are shown.
    const std::vector<Row> rows = {
        {"cut to 1.5 MB once the output has begun",
         "cp big.wav cut.wav && (printf '\\n\\n\\n' | \"$ZINTO\" cut.wav out.wav >zinto.txt; echo \"zinto: $?\" >>zinto.txt) & "
         "until [ \"$(stat -c %s out.wav 2>/dev/null || echo 0)\" -gt 100000 ]; do sleep 0.01; done; "
         "truncate -s 1500000 cut.wav; wait; tail -n 2 zinto.txt",
         {{"VPC_CLOCK", "real"}, {"VPC_DISK_RATE", "1000000"}}, 0, "Error reading input .wav file.\r\nzinto: 1\n", "",
         {}},
    };
    Fixtures fixtures = standard_fixtures();
    fixtures.files["big.wav"] = big_mono_wav();
    run_rows(rows, fixtures);
}

}  // namespace
