// Start-up and clean-up of the tester: the two refusals, the vectors it
// takes over and puts back, and the DAC left idle.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/rtl/runtime_error.h"
#include "tests/pellora/fake_bios.h"

namespace {

using pellora_test::FakeBios;
using pellora_test::SoundHardware;

// The tests run the tester against FakeBios and compare the machine before, during and after the
// run. A Vectors value is a snapshot of three interrupt vectors; it is taken once
// hook_vectors_before_the_run has put marked handlers there, and compared again after program_main
// has returned, when the exit chain has run. The fake's log of sound calls shows whether the DAC
// was stopped, and its at_key_wait hook lets a test look in, or raise an error, in the middle of a
// run.
struct Vectors {
    pc::FarPtr system_services, ctrl_break, ctrl_c;

    static Vectors now()
    {
        return {pc::machine().vector(0x15), pc::machine().vector(0x1B), pc::machine().vector(0x23)};
    }
    friend bool operator==(const Vectors&, const Vectors&) = default;
};

// Gives the three vectors handlers of their own, as a resident program
// would have left them.
Vectors hook_vectors_before_the_run()
{
    // The DEADh left in ax lets a test tell that a call got through to one of these handlers.
    for (const int vector : {0x15, 0x1B, 0x23})
        pc::machine().set_vector(static_cast<std::uint8_t>(vector), pc::install_handler([](pc::Regs& regs) { regs.ax = 0xDEAD; }));
    return Vectors::now();
}

struct RefusalCase {
    SoundHardware sound;
    std::size_t sound_calls;
};

TEST(TesterStartUp, WithoutAUsableDacItRefusesAndPutsTheVectorsBack)
{
    // With stand_in the fake answers ax = 8003h with 5353h in cx, and that one call is enough to
    // refuse. With no_dac both calls come back with their registers unchanged.
    for (const RefusalCase& c : {RefusalCase{SoundHardware::no_dac, 2}, RefusalCase{SoundHardware::stand_in, 1}}) {
        run::Session session(test_support::quiet_machine_settings());
        FakeBios bios;
        bios.sound = c.sound;
        bios.install();
        const Vectors before = hook_vectors_before_the_run();

        const dos::ProgramEnd end = pellora_test::program_main(session);

        EXPECT_EQ(end.exit_code, 0);
        EXPECT_FALSE(end.runtime_error);
        EXPECT_EQ(FakeBios::screen_row(0), "This program requires a Tandy DAC.");
        EXPECT_EQ(bios.row, 1);
        EXPECT_EQ(bios.sound_calls.size(), c.sound_calls) << "no sound BIOS call after the presence test";
        EXPECT_TRUE(Vectors::now() == before);
        EXPECT_TRUE(bios.screens.empty());
    }
}

TEST(TesterStartUp, RefusesWhenNoFreeBlockHoldsTheSoundBuffer)
{
    // From 9000h to the video area at A000h is exactly 65536 bytes.
    for (const std::uint16_t start : {std::uint16_t{0x9000}, std::uint16_t{0x9001}}) {
        config::Settings settings = test_support::quiet_machine_settings();
        settings.memory_start = start;
        run::Session session(settings);
        FakeBios bios;
        bios.install();
        const Vectors before = hook_vectors_before_the_run();
        // The keys play the buffer and halt. They are used only when the start at 9000h succeeds.
        bios.type("2\r9\r");

        const dos::ProgramEnd end = pellora_test::program_main(session);

        EXPECT_EQ(end.exit_code, 0);
        EXPECT_TRUE(Vectors::now() == before);
        EXPECT_EQ(bios.sound_calls.back().ah(), 0x81) << "the DAC is left idle";
        // At 9000h the buffer begins with the block itself, at physical 90000h. At 9001h only FFFh
        // paragraphs remain, 65520 bytes, which is less than the 65526 the buffer holds.
        if (start == 0x9000) {
            EXPECT_EQ(bios.of_kind(0x83).at(0).physical, 0x90000u);
        } else {
            EXPECT_EQ(FakeBios::screen_row(0), "Insufficient memory.");
            EXPECT_TRUE(bios.of_kind(0x83).empty());
        }
    }
}

TEST(TesterStartUp, HooksItsVectorsForTheRunAndCleansUpAtTheEnd)
{
    run::Session session(test_support::quiet_machine_settings());
    FakeBios bios;
    bios.install();
    const Vectors before = hook_vectors_before_the_run();
    bool checked = false;
    bios.at_key_wait = [&] {
        // The two typed keys cause two waits, and the checks run at the first only. The flag also
        // proves at the end that the hook was reached.
        if (checked)
            return;
        checked = true;
        const Vectors during = Vectors::now();
        EXPECT_NE(during.system_services, before.system_services);
        EXPECT_NE(during.ctrl_break, before.ctrl_break);
        EXPECT_NE(during.ctrl_c, before.ctrl_c);
        // Ctrl-Break and Ctrl-C return at once and change nothing.
        for (const int vector : {0x1B, 0x23}) {
            pc::Regs regs;
            // Both ax and the carry flag get values other than their defaults, so a handler that
            // cleared either would be noticed.
            regs.ax = 0x1234;
            regs.carry = true;
            pc::int86(static_cast<std::uint8_t>(vector), regs);
            EXPECT_EQ(regs.ax, 0x1234);
            EXPECT_TRUE(regs.carry);
        }
        // Other interrupt 15h calls still reach the handler found at start.
        pc::Regs other;
        // This function number differs from the 91FBh of the sound BIOS call-out, so the tester's
        // handler has to pass the call on.
        other.ax = 0x4F1E;
        pc::int86(0x15, other);
        EXPECT_EQ(other.ax, 0xDEAD);
    };
    bios.type("9\r");

    const dos::ProgramEnd end = pellora_test::program_main(session);

    EXPECT_TRUE(checked);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_TRUE(Vectors::now() == before);
    // Start-up and clean-up each stop the DAC and poll until it is idle.
    ASSERT_EQ(bios.sound_calls.size(), 6u);
    EXPECT_EQ(bios.sound_calls[2].ah(), 0x84);
    EXPECT_EQ(bios.sound_calls[3].ah(), 0x81);
    EXPECT_EQ(bios.sound_calls[4].ah(), 0x84);
    EXPECT_EQ(bios.sound_calls[5].ah(), 0x81);
}

TEST(TesterStartUp, AFatalErrorStillCleansUp)
{
    run::Session session(test_support::quiet_machine_settings());
    FakeBios bios;
    bios.install();
    const Vectors before = hook_vectors_before_the_run();
    // The error is raised inside the keyboard interrupt, while the tester has its vectors hooked.
    // Its number comes back as the exit code.
    bios.at_key_wait = [] { rtl::runtime_error(101); };

    const dos::ProgramEnd end = pellora_test::program_main(session);

    EXPECT_EQ(end.exit_code, 101);
    EXPECT_TRUE(end.runtime_error);
    EXPECT_TRUE(Vectors::now() == before);
    EXPECT_EQ(bios.sound_calls.back().ah(), 0x81);
}

}  // namespace
