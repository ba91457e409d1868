/*
 * Checks the sound BIOS wrappers from the far side of interrupt 1Ah. Each test opens a session,
 * puts a scripted fake on the vector and calls a wrapper. The fake copies the registers before it
 * answers, so the tests compare what was sent, not what came back. What it then writes into the
 * same registers decides what the wrappers return.
 */
#include "soundbios/sound_bios_calls.h"

#include <gtest/gtest.h>

#include "tests/soundbios/fake_sound_bios.h"
#include "tests/support/machine_settings.h"

namespace {

using soundbios_test::FakeSoundBios;

struct PresenceCase {
    const char* machine;
    std::function<void(pc::Regs&)> answer;
    bool present;
    // One when the probe's answer settles the matter, two when the status call has to follow.
    std::size_t calls;
};

TEST(DacPresence, ProbeThenStatusDecide)
{
    const PresenceCase cases[] = {
        {"no sound services at all", [](pc::Regs&) {}, false, 2},
        {"stand-in BIOS answering the probe",
         [](pc::Regs& r) {
             // This value in CX ends the check at once with no DAC found; the status call is not
             // made.
             if (r.ax == 0x8003)
                 r.cx = 0x5353;
         },
         false, 1},
        {"DAC at C4h",
         [](pc::Regs& r) {
             // The probe goes unanswered here; port C4h, returned in AX by the status call, makes
             // the DAC count as present.
             if (r.ah() == 0x81)
                 r.ax = 0x00C4;
         },
         true, 2},
    };
    for (const PresenceCase& c : cases) {
        run::Session session(test_support::quiet_machine_settings());
        FakeSoundBios bios;
        bios.answer = c.answer;
        bios.install();
        EXPECT_EQ(soundbios::dac_present(), c.present) << c.machine;
        ASSERT_EQ(bios.calls.size(), c.calls) << c.machine;
        EXPECT_EQ(bios.calls[0].ax, 0x8003) << c.machine;
        EXPECT_EQ(bios.calls[0].cx, 0) << c.machine;
        if (c.calls == 2) {
            EXPECT_EQ(bios.calls[1].ax, 0x8100) << c.machine;
        }
    }
}

TEST(DacPresence, StatusCallKeepsTheRegistersTheProbeLeft)
{
    run::Session session(test_support::quiet_machine_settings());
    FakeSoundBios bios;
    bios.answer = [](pc::Regs& r) {
        // CX changes here too, but not to 5353h, so the check goes on to the status call, which
        // must still carry these three values.
        if (r.ax == 0x8003) {
            r.bx = 0x1111;
            r.cx = 0x2222;
            r.dx = 0x3333;
        } else {
            r.ax = 0x00C4;
        }
    };
    bios.install();
    ASSERT_TRUE(soundbios::dac_present());
    ASSERT_EQ(bios.calls.size(), 2u);
    EXPECT_EQ(bios.calls[1].bx, 0x1111);
    EXPECT_EQ(bios.calls[1].cx, 0x2222);
    EXPECT_EQ(bios.calls[1].dx, 0x3333);
}

TEST(SoundBiosCalls, PassExactlyTheirRegisters)
{
    run::Session session(test_support::quiet_machine_settings());
    FakeSoundBios bios;
    bios.answer = [](pc::Regs& r) {
        if (r.ah() == 0x81) {
            r.ax = 0x00C4;
            r.carry = true;
        }
    };
    bios.install();

    // 65526 lies above 32767, so it also shows that the count goes through as an unsigned 16-bit
    // value.
    soundbios::start_recording(pc::FarPtr{0x1234, 0x0010}, 65526, 70);
    soundbios::start_playback(pc::FarPtr{0x2000, 0}, 1, 4095);
    soundbios::stop_sound();
    const soundbios::SoundStatus status = soundbios::sound_status();

    EXPECT_EQ(status.base_port, 0x00C4);
    EXPECT_TRUE(status.busy);
    ASSERT_EQ(bios.calls.size(), 4u);
    const pc::Regs& record = bios.calls[0];
    EXPECT_EQ(record.ah(), 0x82);
    EXPECT_EQ(record.es, 0x1234);
    EXPECT_EQ(record.bx, 0x0010);
    EXPECT_EQ(record.cx, 65526);
    EXPECT_EQ(record.dx, 70);
    const pc::Regs& play = bios.calls[1];
    // The caller passes nothing for AL: start_playback supplies the 07h itself.
    EXPECT_EQ(play.ax, 0x8307);
    EXPECT_EQ(play.es, 0x2000);
    EXPECT_EQ(play.bx, 0);
    EXPECT_EQ(play.cx, 1);
    EXPECT_EQ(play.dx, 4095);
    EXPECT_EQ(bios.calls[2].ah(), 0x84);
    EXPECT_EQ(bios.calls[3].ax, 0x8100);
}

TEST(SoundBiosCalls, StatusWithoutATransferHasCarryClear)
{
    run::Session session(test_support::quiet_machine_settings());
    FakeSoundBios bios;
    bios.answer = [](pc::Regs& r) {
        r.ax = 0x00C4;
        r.carry = false;
    };
    bios.install();
    EXPECT_FALSE(soundbios::sound_status().busy);
}

}  // namespace
