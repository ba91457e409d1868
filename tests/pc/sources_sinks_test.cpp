// The DAC's input and output as the settings give them: a tone recorded by
// the sound BIOS, and playback into a WAV file at the DAC's true rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"
#include "platform/run/session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"

namespace {

// Starts a sound BIOS transfer and waits for its call-out.
void transfer(std::uint8_t function, std::uint16_t segment, std::uint16_t length, std::uint16_t divider)
{
    // Volatile because the handler changes it while the loop below waits on it.
    volatile bool done = false;
    const pc::FarPtr previous = dos::get_vector(0x15);
    dos::set_vector(0x15, pc::install_handler([&](pc::Regs& regs) {
        // Only the call-out that ends the transfer is taken here; other int 15h calls go on to the
        // previous handler with their registers.
        if (regs.ax == 0x91FB)
            done = true;
        else
            pc::far_call(previous, regs);
    }));
    pc::Regs regs;
    regs.set_ah(function);
    regs.set_al(7);
    regs.es = segment;
    regs.cx = length;
    regs.dx = divider;
    pc::int86(0x1A, regs);
    while (!done)
        pc::pause();
    // The handler refers to this function's locals, so it must be off the vector before they go
    // out of scope.
    dos::set_vector(0x15, previous);
}

TEST(DacSettings, PlaybackIntoAWavFileGivesTheBufferBytesAtThePlayRate)
{
    test_support::TempDir dir;
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.dac_out = {config::DacOutputKind::wav, false, dir.file("out.wav")};
    std::string expected;
    {
        // The session has its own block so that it has ended before the WAV file is read back.
        run::Session session(settings);
        ASSERT_TRUE(session.host.start_error().empty());
        const std::uint16_t segment = dos::allocate(0x100).value();
        for (std::uint16_t i = 0; i < 1000; ++i) {
            // The product wraps at 256 (i = 20 gives 260, stored as 4). As 13 is odd, any 256
            // bytes in a row all differ, so a lost, repeated or swapped sample shows in the
            // comparison.
            const auto byte = static_cast<std::uint8_t>(i * 13);
            pc::machine().memory().write8(pc::physical_address(segment, i), byte);
            expected += static_cast<char>(byte);
        }
        transfer(0x83, segment, 1000, 713);
    }
    const std::string file = dir.read("out.wav");
    // One byte per sample after a 44-byte header; the exact size also rules out extra samples
    // before or after the buffer.
    ASSERT_EQ(file.size(), 44u + 1000u);
    std::array<std::uint8_t, wav::kHeaderSize> head{};
    std::copy_n(file.begin(), head.size(), head.begin());
    const wav::WavHeader header = test_support::decode_wav_header(head);
    EXPECT_EQ(header.sample_rate, 5020u);  // 3579545 / 713, rounded
    EXPECT_EQ(header.data_size, 1000u);
    EXPECT_EQ(file.substr(44), expected);
}

TEST(DacSettings, RecordingATonePassesZeroAtTheTonesFrequency)
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.dac_in.kind = config::DacInputKind::tone;
    settings.dac_in.is_default = false;
    settings.dac_in.tone_hz = 500;
    run::Session session(settings);
    // 1000h paragraphs are 65536 bytes, enough for the 55410 samples in one segment.
    const std::uint16_t segment = dos::allocate(0x1000).value();
    // Divider 31 on a TL records at 11082 Hz: 55410 samples are 5 s.
    transfer(0x82, segment, 55410, 31);
    // Each cycle of the tone climbs through the midpoint 80h once, so 5 s at 500 Hz give 2500
    // crossings. The tolerance of 2 allows for cycles cut off at either end.
    int rising = 0;
    for (std::uint16_t i = 1; i < 55410; ++i) {
        const std::uint32_t at = pc::physical_address(segment, i);
        if (pc::peek(at - 1) < 0x80 && pc::peek(at) >= 0x80)
            ++rising;
    }
    EXPECT_NEAR(rising, 2500, 2);
}

TEST(DacSettings, AnInputThatCannotBeOpenedRefusesTheStart)
{
    test_support::TempDir dir;
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.dac_in.kind = config::DacInputKind::wav;
    settings.dac_in.is_default = false;
    settings.dac_in.path = dir.file("missing.wav");
    run::Session session(settings);
    // The constructor still returns when the input is missing; the failure is read from the host's
    // start error, which has to name the setting at fault.
    EXPECT_NE(session.host.start_error().find("VPC_DAC_IN"), std::string::npos);
}

}  // namespace
