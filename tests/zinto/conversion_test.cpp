// The answers, the output header and the converted samples, end to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "tests/support/wav_header_reader.h"
#include "tests/zinto/reference_conversion.h"
#include "tests/support/wav_builder.h"
#include "tests/zinto/zinto_runner.h"
#include "wav/wav_header.h"

namespace {

using namespace wav_builder;
using namespace zinto_test;
using test_support::TempDir;

// What one run leaves behind. An empty file string stands both for an output that was not created
// and for one without bytes.
struct Run {
    int exit_code;
    std::string out;
    std::string file;
};

// Runs the program on one input in a fresh folder and brings the output back as a string, read
// before the folder object goes out of scope. Because the names are fixed, expected reports can
// name in.wav.
Run convert(const std::string& input, const std::string& answers, const std::map<std::string, std::string>& env = {})
{
    TempDir dir;
    dir.write("in.wav", input);
    const auto r = run_zinto({"in.wav", "out.wav"}, answers, dir.path(), env);
    return {r.exit_code, r.out, dir.exists("out.wav") ? dir.read("out.wav") : ""};
}

wav::WavHeader header_of(const std::string& file)
{
    // A file shorter than 44 bytes leaves zeros in the rest of the array, so a truncated output
    // shows up as wrong field values and not as a read past its end.
    std::array<std::uint8_t, 44> bytes{};
    for (std::size_t i = 0; i < 44 && i < file.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(file[i]);
    return test_support::decode_wav_header(bytes);
}

// The length is checked first because substr throws when it starts beyond the end of the string.
std::string sample_data(const std::string& file) { return file.size() < 44 ? "" : file.substr(44); }

std::string random_bytes(std::size_t count, unsigned seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing case sees the same
    // samples again.
    std::mt19937 random(seed);
    std::string out(count, '\0');
    for (auto& c : out)
        c = static_cast<char>(random());
    return out;
}

TEST(Conversion, EveryAnswerCombinationMatchesTheFrameByFrameReading)
{
    // Odd frame counts over several blocks, so that block ends, the halved
    // odd last frame and the partial last frame are all met.
    const struct {
        Format format;
        std::size_t frames;
    } cases[] = {
        {{1, 11025, 8}, 5001}, {{3, 22050, 8}, 4097}, {{2, 44100, 16}, 3001},
        {{6, 8000, 16}, 2049}, {{5, 48000, 24}, 2201}, {{2, 32000, 12}, 2047},
        {{2, 8000, 64}, 1501}, {{16, 8000, 8}, 2500}, {{1, 8000, 16}, 2049},
        {{1, 8000, 24}, 2049}, {{2, 8000, 8}, 3001},  {{2, 48000, 24}, 2049},
        {{8, 48000, 16}, 1025}, {{4, 8000, 32}, 1025}, {{3, 8000, 40}, 1025},
    };
    for (const auto& c : cases) {
        // Bits are rounded up to whole bytes before the channels are counted: 12-bit stereo gives
        // (12 + 7) / 8 * 2 = 4 bytes.
        const unsigned frame_size = (c.format.bits_per_sample + 7u) / 8u * c.format.channels;
        // The extra frame_size - 1 bytes form the longest possible partial frame, which must not
        // reach the output. A frame of one byte has no partial form and gets none.
        const std::string data = random_bytes(c.frames * frame_size + frame_size - 1, c.format.channels);
        const std::string input = pcm_wav(c.format, data);
        // Each bit of combo is one answer: 5 is binary 101, so it mixes and halves but does not
        // narrow.
        for (int combo = 0; combo < 8; ++combo) {
            const bool mix = combo & 1, narrow = combo & 2, halve = combo & 4;
            const auto r = convert(input, answer_lines(mix ? "y" : "n", narrow ? "y" : "n", halve ? "y" : "n"));
            const std::string where = std::to_string(c.format.channels) + " x " +
                                      std::to_string(c.format.bits_per_sample) + " bits, answers " + std::to_string(combo);
            ASSERT_EQ(r.exit_code, 0) << where;
            const auto h = header_of(r.file);
            // The reference works from the raw sample data and not from the program's output, so
            // its length also serves as the expected data size.
            const std::string expected = expected_output(c.format, data, mix, narrow, halve);
            EXPECT_EQ(h.data_size, expected.size()) << where;
            EXPECT_EQ(h.riff_size, expected.size() + 36) << where;
            EXPECT_EQ(h.channels, mix ? 1 : c.format.channels) << where;
            // Without narrowing, the header keeps the input's bit count, such as 12, and does not
            // round it up to the 16 bits the samples occupy.
            EXPECT_EQ(h.bits_per_sample, narrow ? 8 : c.format.bits_per_sample) << where;
            EXPECT_EQ(h.sample_rate, halve ? c.format.sample_rate / 2 : c.format.sample_rate) << where;
            // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the message when
            // the samples differ; the text in where names the case.
            EXPECT_TRUE(sample_data(r.file) == expected) << where;
        }
    }
}

TEST(Conversion, WorkedCases)
{
    // Narrowing comes before mixing: 0x1234 and -256 become 0x92 and 0x7F, whose mean is 0x88.
    // Means of signed samples round down: -8388608 and -1 give -4194304.5 and so -4194305. Ten
    // bytes at 4 a frame hold two whole frames, so the last 2 bytes are left out, and 3 bytes hold
    // none, which still succeeds with a header and no samples.
    const struct {
        const char* name;
        Format format;
        std::string data, answers, expected;
    } cases[] = {
        {"8-bit mono defaults copy the samples", {1, 11025, 8}, bytes({0, 128, 255, 7}), "\n\n\n", bytes({0, 128, 255, 7})},
        {"16-bit mix only", {2, 22050, 16}, samples({-1, 0, 3, 4, -32768, -32768, 32767, 32767}, 2), "y\nn\nn\n",
         samples({-1, 3, -32768, 32767}, 2)},
        {"16-bit narrow then mix", {2, 22050, 16}, samples({0x1234, -256}, 2), "\n\n\n", bytes({0x88})},
        {"8-bit stereo mix", {2, 8000, 8}, bytes({255, 0}), "\n\n\n", bytes({127})},
        {"8-bit stereo narrowed, not mixed", {2, 8000, 8}, bytes({255, 0, 1, 2}), "n\ny\n\n", bytes({255, 0, 1, 2})},
        {"4-bit samples pass unchanged", {1, 8000, 4}, bytes({0x10, 0xF0}), "\n\n\n", bytes({0x10, 0xF0})},
        {"24-bit mix keeps 3 bytes", {2, 48000, 24}, samples({8388607, 8388605, -8388608, -1}, 3), "y\nn\n\n",
         samples({8388606, -4194305}, 3)},
        {"halving 5 frames keeps 0, 2 and 4", {1, 8000, 8}, bytes({10, 11, 12, 13, 14}), "\n\ny\n", bytes({10, 12, 14})},
        {"halving 4 frames keeps 0 and 2", {1, 8000, 8}, bytes({10, 11, 12, 13}), "\n\ny\n", bytes({10, 12})},
        {"a partial frame is left out", {2, 8000, 16}, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "n\nn\n\n",
         bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"no whole frame", {2, 8000, 16}, bytes({1, 2, 3}), "\n\n\n", ""},
    };
    for (const auto& c : cases) {
        const auto r = convert(pcm_wav(c.format, c.data), c.answers);
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_TRUE(sample_data(r.file) == c.expected) << c.name;
        EXPECT_EQ(header_of(r.file).data_size, c.expected.size()) << c.name;
    }
}

TEST(Conversion, HeaderOfTheOutput)
{
    // Six samples are three stereo frames, and halving keeps frames 0 and 2. That leaves 8 bytes
    // of data and a file of 44 + 8 = 52.
    const auto r = convert(pcm_wav({2, 11025, 16}, samples({1, 2, 3, 4, 5, 6}, 2)), "n\nn\ny\n");
    const auto expected = [] {
        wav::WavHeader h = wav::kHeaderTemplate;
        h.channels = 2;
        h.sample_rate = 5512;
        // Derived from the halved rate, whose fraction is already dropped: 5512 * 4 = 22048.
        // Halving the input's byte rate of 44100 would give 22050 instead.
        h.byte_rate = 22048;
        h.block_align = 4;
        h.bits_per_sample = 16;
        h.data_size = 8;
        h.riff_size = 44;
        return wav::encode(h);
    }();
    EXPECT_EQ(r.file.substr(0, 44), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(r.file.size(), 52u);
}

TEST(Answers, CaseDoesNotMatterAndOtherCharactersKeepTheDefault)
{
    // 16-bit stereo of one frame: the output's block_align tells the answers
    // to the first two questions, its rate the third.
    const std::string input = pcm_wav({2, 8000, 16}, samples({100, 200, 300, 400}, 2));
    // The defaults are to mix, to narrow and not to halve. The first character of a line decides,
    // so "never" counts as n. A carriage return is no answer, so the line "\r\n" keeps the
    // default. When the input ends early, the remaining questions take their defaults, and a last
    // y without a line end still counts.
    const struct {
        std::string answers;
        std::uint16_t channels, bits;
        std::uint32_t rate;
    } cases[] = {
        {"\n\n\n", 1, 8, 8000},       {"n\nn\ny\n", 2, 16, 4000}, {"N\nN\nY\n", 2, 16, 4000},
        {"y\ny\nn\n", 1, 8, 8000},    {"Y\nY\nN\n", 1, 8, 8000},  {"x\n \nq\n", 1, 8, 8000},
        {"no\nnever\nyes\n", 2, 16, 4000}, {"\r\nn\r\ny\r\n", 1, 16, 4000},
        {"", 1, 8, 8000},             {"n\n", 2, 8, 8000},        {"n\nn\ny", 2, 16, 4000},
    };
    for (const auto& c : cases) {
        const auto r = convert(input, c.answers);
        const auto h = header_of(r.file);
        EXPECT_EQ(r.exit_code, 0) << c.answers;
        EXPECT_EQ(h.channels, c.channels) << c.answers;
        EXPECT_EQ(h.bits_per_sample, c.bits) << c.answers;
        EXPECT_EQ(h.sample_rate, c.rate) << c.answers;
        // The three questions are printed even when no answers are left to read, so the console
        // text is the same for all these cases.
        EXPECT_EQ(r.out, report("in.wav", 2, 8000, 16) + kQuestions) << c.answers;
    }
}

TEST(Answers, MonoInputStillAsksToMix)
{
    // The mean of a single channel is the sample itself, so both answers must give the same 16-bit
    // samples. The second answer is n, since narrowing would change them.
    for (const char* answers : {"y\nn\n\n", "n\nn\n\n"}) {
        const auto r = convert(pcm_wav({1, 8000, 16}, samples({-5, 7}, 2)), answers);
        EXPECT_EQ(r.out, report("in.wav", 1, 8000, 16) + kQuestions);
        EXPECT_TRUE(sample_data(r.file) == samples({-5, 7}, 2)) << answers;
        EXPECT_EQ(header_of(r.file).channels, 1);
    }
}

TEST(SampleDataEnd, FollowsTheDataSizeOnlyWhenItFitsTheFile)
{
    const Format mono{1, 8000, 8};
    // A well-formed chunk to stand behind the samples; its bytes must not be taken for samples
    // when the data size is correct.
    const std::string list = chunk("LIST", "INFOIART" + u32(4) + "name");
    // chunk_sized declares a size that need not match the bytes that follow. With size 0 the data
    // run to the end of the file, so the letters of "ab" come out as samples. A declared 4 with 3
    // bytes present is one too many and also gives the file's end, while a declared 2 cuts the
    // third byte off.
    const struct {
        const char* name;
        std::string file, expected;
    } cases[] = {
        {"correct size, then a LIST chunk", riff({fmt_chunk(mono), chunk("data", bytes({1, 2, 3})), list}),
         bytes({1, 2, 3})},
        {"size 0 runs to the end", riff({fmt_chunk(mono), chunk_sized("data", 0, bytes({1, 2, 3}))}), bytes({1, 2, 3})},
        {"size 0 takes a following chunk as samples", riff({fmt_chunk(mono), chunk_sized("data", 0, bytes({1})), "ab"}),
         bytes({1, 'a', 'b'})},
        {"size FFFFFFFFh runs to the end", riff({fmt_chunk(mono), chunk_sized("data", 0xFFFFFFFFu, bytes({1, 2, 3}))}),
         bytes({1, 2, 3})},
        {"an oversized size runs to the end", riff({fmt_chunk(mono), chunk_sized("data", 4, bytes({1, 2, 3}))}),
         bytes({1, 2, 3})},
        {"a size shorter than the file", riff({fmt_chunk(mono), chunk_sized("data", 2, bytes({1, 2, 3}))}),
         bytes({1, 2})},
    };
    for (const auto& c : cases) {
        // With n to all three questions the 8-bit samples pass through unchanged, so the output
        // shows directly where reading stopped.
        const auto r = convert(c.file, "n\nn\nn\n");
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_TRUE(sample_data(r.file) == c.expected) << c.name;
        EXPECT_EQ(header_of(r.file).data_size, c.expected.size()) << c.name;
    }
}

TEST(WriteFailure, AFullDiskKeepsWhatFitted)
{
    const std::string data = random_bytes(40000, 7);
    const std::string input = pcm_wav({1, 8000, 8}, data);
    // The limits cut the output at three places: inside the header, exactly behind it, and after
    // 20044 - 44 = 20000 of the 40000 samples.
    for (const unsigned long free_bytes : {10ul, 44ul, 20044ul}) {
        const auto r = convert(input, "\n\n\n", {{"VPC_DISK_FREE", std::to_string(free_bytes)}});
        EXPECT_EQ(r.exit_code, 1) << free_bytes;
        // The error text follows the complete report and questions, so the lack of space is not
        // reported before the conversion has begun.
        EXPECT_EQ(r.out, report("in.wav", 1, 8000, 8) + kQuestions + kWriteError) << free_bytes;
        // The partial output is kept and fills the free space to the last byte. The assertion also
        // guards the substr comparison below against a file of another length.
        ASSERT_EQ(r.file.size(), free_bytes);
        if (free_bytes > 44) {
            EXPECT_TRUE(sample_data(r.file) == data.substr(0, free_bytes - 44));
        }
    }
}

TEST(WriteFailure, AWriteErrorIsReported)
{
    TempDir dir;
    dir.write("in.wav", pcm_wav({1, 8000, 8}, bytes({1, 2})));
    // On Linux /dev/full can be opened for writing, but writes to it fail with "no space left".
    // The output is only 46 bytes, so a buffering writer may not meet the error until it flushes
    // or closes, and it must be reported even then.
    const auto r = run_zinto({"in.wav", "/dev/full"}, "\n\n\n", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, report("in.wav", 1, 8000, 8) + kQuestions + kWriteError);
}

TEST(ConsoleFailure, AFailingStandardOutputDoesNotStopTheConversion)
{
    TempDir dir;
    dir.write("in.wav", pcm_wav({1, 8000, 8}, bytes({1, 2, 3})));
    test_support::ProcessOptions options;
    options.args = {"in.wav", "out.wav"};
    options.stdin_data = "\n\n\n";
    options.cwd = dir.path();
    // The program's messages are lost here, so the test checks the exit code, standard error and
    // the output file, but not the console text.
    options.stdout_to_dev_full = true;
    const auto r = test_support::run_process(ZINTO_BINARY, options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("out.wav").substr(44), bytes({1, 2, 3}));
}

TEST(ConsoleFailure, AClosedPipeAsStandardOutputDoesNotStopTheConversion)
{
    TempDir dir;
    dir.write("in.wav", pcm_wav({1, 8000, 8}, bytes({1, 2, 3})));
    // The answers come from a file, so the child can read them without the parent feeding a second
    // pipe while it waits.
    dir.write("answers", "\n\n\n");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Closed before the fork, so that the child does not inherit a read end. While one stayed
    // open, the child's writes would go into the pipe's buffer and succeed instead of failing.
    close(out[0]);  // nobody reads what the program writes
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before the change of folder, so the path is resolved from the same place as in
        // the parent.
        const int answers = open(dir.file("answers").c_str(), O_RDONLY);
        dup2(answers, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // Exit code 126 marks a failed change of folder and 127 a failed start of the program. The
        // child leaves through _exit, which runs no exit handlers and does not flush stream
        // buffers copied from the test process.
        if (chdir(dir.path().c_str()) != 0)
            _exit(126);
        // An ignored signal stays ignored across exec. Restoring the default, which ends the
        // process, makes sure the program copes with the closed pipe itself and does not inherit
        // that from the test runner.
        signal(SIGPIPE, SIG_DFL);
        // The list of arguments must end in a null pointer of type char*. The cast is needed
        // because a variadic call does not convert nullptr or 0 to that type.
        execl(ZINTO_BINARY, ZINTO_BINARY, "in.wav", "out.wav", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by SIGPIPE would make WIFEXITED false, so this tells a killed program from one that
    // finished with code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(dir.read("out.wav").substr(44), bytes({1, 2, 3}));
}

}  // namespace
