#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "murlek/recording_loop.h"
#include "tests/murlek/fake_board.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using murlek::RecordResult;
using murlek_test::FakeBoard;

// One recording on the fake board: the DAC delivers per_turn bytes per turn
// of the loop's wait, and the stop key comes once key_after bytes are in.
struct Recording {
    // The handlers installed here keep a pointer to this object, so it must stay in place while
    // they can run.
    Recording()
    {
        const pc::FarPtr keyboard = pc::install_handler([this](pc::Regs& regs) {
            // AH=01h is the status query, which sets the zero flag when no key waits. Other calls
            // read a key: they use up the typed-ahead ones first, and a read after that counts as
            // the wait for the start key.
            if (regs.ah() == 0x01) {
                regs.zero = typed_ahead == 0;
            } else if (typed_ahead > 0) {
                --typed_ahead;
            } else {
                prompt_at_start_key = out();
                stage_at_start_key = murlek::recording_stage();
                ++start_keys;
                // Throws dos::ProgramEnd out of the wait, at a point where the file holds just its
                // provisional header.
                if (end_at_start_key)
                    dos::terminate(3);
            }
        });
        pc::machine().set_vector(0x16, keyboard);
        board.machine.set_pause_action([this] {
            board.samples(per_turn);
            delivered += per_turn;
            stage_while_capturing = murlek::recording_stage();
            // Checked after the delivery, so the recorded length is a whole number of turns: a key
            // due at 1000 bytes comes at 1024 with 256 bytes a turn. The flag keeps the key from
            // being posted again on later turns.
            if (delivered >= key_after && !key_struck) {
                key_struck = true;
                pc::Regs regs;
                // The stop key is seen through the keyboard's post on int 15h, so nothing is left
                // for int 16h to read.
                regs.ax = 0x9102;
                pc::int86(0x15, regs);
            }
        });
    }

    RecordResult record(std::uint8_t drive = 0)
    {
        // The buffers lie at physical 0x18000 and 0x20000. With 0x8000 bytes each they end at a 64
        // KB boundary and in the middle of a page, so neither crosses one.
        murlek::CaptureBuffers buffers;
        buffers.buffer[0] = pc::FarPtr{0x1800, 0};
        buffers.buffer[1] = pc::FarPtr{0x2000, 0};
        return murlek::record_to_file(31, 11025, buffers, name, drive);
    }
    std::string bytes() const { return test_support::read_file(name); }

    FakeBoard board;
    test_support::TempDir dir;
    // Built from dir, which therefore has to be declared before it.
    std::string name = dir.file("take.wav");
    std::string out() const { return board.console.output(); }
    std::string prompt_at_start_key;
    int typed_ahead = 0;
    int start_keys = 0;
    bool end_at_start_key = false;
    murlek::RecordingStage stage_at_start_key = murlek::RecordingStage::none;
    murlek::RecordingStage stage_while_capturing = murlek::RecordingStage::none;
    std::uint32_t per_turn = 256;
    std::uint32_t delivered = 0;
    // Far beyond what these tests deliver, so by default the recording has to end for another
    // reason.
    std::uint32_t key_after = 0xFFFFFFFF;
    bool key_struck = false;
};

// The string must hold a whole header of 44 bytes; the tests assert the file's length before they
// get here.
wav::WavHeader header_of(const std::string& bytes)
{
    std::array<std::uint8_t, wav::kHeaderSize> raw{};
    std::copy_n(bytes.begin(), raw.size(), raw.begin());
    return test_support::decode_wav_header(raw);
}

// The fake DAC numbers its bytes 0, 1, 2 ... from the start of the capture.
void expect_samples_in_order(const std::string& bytes)
{
    // The numbering wraps at 256, hence the casts on both sides. A failed ASSERT leaves this
    // helper at the first wrong byte, but the calling test goes on.
    for (std::size_t i = wav::kHeaderSize; i < bytes.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(i - wav::kHeaderSize)) << i;
}

// The RIFF size leaves out the 8 bytes of its own chunk header. A file of 1068 bytes has 1024
// bytes of data and a RIFF size of 1060.
void expect_sizes_agree(const std::string& bytes)
{
    const wav::WavHeader header = header_of(bytes);
    EXPECT_EQ(header.data_size, bytes.size() - 44);
    EXPECT_EQ(header.riff_size, bytes.size() - 8);
}

TEST(RecordingLoop, WritesWholeBuffersAndTheLastPartAndCompletesTheHeader)
{
    // The first number is when the key is due, the second the length after rounding up to whole
    // turns of 256 bytes. The last case fills two buffers and then 1024 bytes of a third.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {1000, 1024},                    // inside buffer 0
        {0x8000, 0x8000},                // right after the switch: an empty last buffer
        {0x10000 + 1000, 0x10000 + 1024},
    };
    for (const auto& [key_at, length] : cases) {
        SCOPED_TRACE(key_at);
        Recording r;
        r.key_after = key_at;
        ASSERT_EQ(r.record(), RecordResult::complete);
        const std::string bytes = r.bytes();
        ASSERT_EQ(bytes.size(), 44 + length);
        expect_sizes_agree(bytes);
        const wav::WavHeader header = header_of(bytes);
        EXPECT_EQ(header.sample_rate, 11025u);
        EXPECT_EQ(header.byte_rate, 11025u);
        EXPECT_EQ(header.channels, 1);
        EXPECT_EQ(header.block_align, 1);
        EXPECT_EQ(header.bits_per_sample, 8);
        expect_samples_in_order(bytes);
        EXPECT_EQ(r.out(), "Press a key to begin recording.\r\nPress a key to stop recording.\r\n");
    }
}

TEST(RecordingLoop, DiscardsKeysTypedBeforeThePrompt)
{
    Recording r;
    r.typed_ahead = 3;
    r.key_after = 10;
    ASSERT_EQ(r.record(), RecordResult::complete);
    EXPECT_EQ(r.typed_ahead, 0);
    EXPECT_EQ(r.start_keys, 1);
    EXPECT_EQ(r.prompt_at_start_key, "Press a key to begin recording.\r\n");
}

// What an end from outside finds the recording doing, and an end at the
// start key: the program's clean-up deletes the file that only holds the
// provisional header.
TEST(RecordingLoop, TellsItsStageAndAnEndBeforeTheCaptureLeavesNoFile)
{
    {
        Recording r;
        r.key_after = 1000;
        ASSERT_EQ(r.record(), RecordResult::complete);
        EXPECT_EQ(r.stage_at_start_key, murlek::RecordingStage::not_begun);
        EXPECT_EQ(r.stage_while_capturing, murlek::RecordingStage::under_way);
        EXPECT_EQ(murlek::recording_stage(), murlek::RecordingStage::none);
        // The clean-up is run by hand, as at a program's normal end.
        r.board.run_time.exit_chain.run({});
        EXPECT_TRUE(r.dir.exists("take.wav")) << "the clean-up leaves a finished recording alone";
    }
    Recording r;
    r.end_at_start_key = true;
    dos::ProgramEnd end;
    try {
        r.record();
        FAIL() << "the run went on";
    } catch (const dos::ProgramEnd& caught) {
        end = caught;
    }
    // Unwinding out of record() does not remove the file; that is left to the exit chain, which
    // also passes the exit code through.
    EXPECT_TRUE(r.dir.exists("take.wav"));
    EXPECT_EQ(r.board.run_time.exit_chain.run(end).exit_code, 3);
    EXPECT_FALSE(r.dir.exists("take.wav"));
    EXPECT_EQ(murlek::recording_stage(), murlek::RecordingStage::none);
}

TEST(RecordingLoop, AFullDiskKeepsWhatFittedAndTheRestOfTheBufferFollowsWithoutRepeats)
{
    Recording r;
    r.key_after = 0x20000;
    r.board.dos->disk = dos::DiskSpace(44 + 40000);
    // The short write leaves a little room that only the free-space query
    // finds, as a disk's last cluster does.
    r.board.dos->files.on_transfer().listen([&](std::size_t bytes) {
        if (bytes == 40000 - 0x8000)
            r.board.dos->disk = dos::DiskSpace(500);
    });
    ASSERT_EQ(r.record(), RecordResult::disk_full);
    const std::string bytes = r.bytes();
    ASSERT_EQ(bytes.size(), 44 + 40000 + 500);
    expect_sizes_agree(bytes);
    expect_samples_in_order(bytes);
}

TEST(RecordingLoop, FailuresDeleteTheRecordingOrNeverMakeIt)
{
    {
        SCOPED_TRACE("disk full during the header");
        Recording r;
        r.board.dos->disk = dos::DiskSpace(20);
        EXPECT_EQ(r.record(), RecordResult::disk_error);
        EXPECT_FALSE(r.dir.exists("take.wav"));
        EXPECT_EQ(r.out(), "");
    }
    {
        SCOPED_TRACE("free-space query of an invalid drive");
        Recording r;
        r.key_after = 0x20000;
        r.board.dos->disk = dos::DiskSpace(44 + 40000);
        EXPECT_EQ(r.record(23), RecordResult::disk_error);
        EXPECT_FALSE(r.dir.exists("take.wav"));
    }
    {
        SCOPED_TRACE("a disk slower than the DAC");
        Recording r;
        r.board.dos->files.on_transfer().listen([&](std::size_t bytes) {
            if (bytes == 0x8000)
                r.board.run(0x10000);
        });
        EXPECT_EQ(r.record(), RecordResult::input_overflow);
        EXPECT_FALSE(r.dir.exists("take.wav"));
        EXPECT_EQ(r.board.dac_control & 0x04, 0);
    }
    {
        SCOPED_TRACE("a missing directory");
        Recording r;
        r.name = r.dir.file("missing/take.wav");
        EXPECT_EQ(r.record(), RecordResult::cannot_create);
        EXPECT_EQ(r.out(), "");
    }
}

TEST(RecordingLoop, TheCaptureHandlersAreGoneOnEveryEnd)
{
    Recording r;
    const pc::FarPtr block_vector = pc::machine().vector(0x0F);
    const pc::FarPtr key_vector = pc::machine().vector(0x15);
    r.board.dos->files.on_transfer().listen([&](std::size_t bytes) {
        if (bytes == 0x8000)
            r.board.run(0x10000);
    });
    r.record();
    EXPECT_EQ(pc::machine().vector(0x0F), block_vector);
    EXPECT_EQ(pc::machine().vector(0x15), key_vector);
    EXPECT_EQ(r.board.pic_mask, 0xB8);
}

}  // namespace
