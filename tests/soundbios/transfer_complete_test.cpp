/*
 * Checks the hook that catches the sound BIOS's call-out on interrupt 15h, and the wait built on
 * it. The hook turns a call with AX = 91FBh into a flag and hands other calls to the handler it
 * displaced. The wait stops the DAC, polls its status until idle and starts over if the flag has
 * not come by then. Handlers planted before the hook show what gets past it and what its removal
 * restores.
 */
#include "soundbios/transfer_complete.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tests/soundbios/fake_sound_bios.h"
#include "tests/support/machine_settings.h"

namespace {

using soundbios_test::FakeSoundBios;

// An interrupt 15h handler that was there before the hook: it records what
// reached it and answers with a mark in every register.
struct PreviousHandler {
    std::vector<pc::Regs> calls;
    // Kept so that the tests can tell whether the vector leads here or to the hook.
    pc::FarPtr address;

    void install()
    {
        address = pc::install_handler([this](pc::Regs& regs) {
            calls.push_back(regs);
            regs.bx = 0xBEEF;
            regs.carry = true;
        });
        pc::machine().set_vector(0x15, address);
    }
};

// Each 16-bit register gets a value of its own, so a lost or swapped one shows; carry starts clear
// because PreviousHandler sets it.
pc::Regs marked_regs(std::uint16_t ax)
{
    pc::Regs regs;
    regs.ax = ax;
    regs.bx = 0x0102;
    regs.cx = 0x0304;
    regs.dx = 0x0506;
    regs.si = 0x0708;
    regs.di = 0x090A;
    regs.es = 0x0B0C;
    regs.carry = false;
    regs.zero = true;
    return regs;
}

bool same_regs(const pc::Regs& a, const pc::Regs& b)
{
    return a.ax == b.ax && a.bx == b.bx && a.cx == b.cx && a.dx == b.dx && a.si == b.si && a.di == b.di &&
           a.es == b.es && a.carry == b.carry && a.zero == b.zero;
}

TEST(TransferCompleteHook, CatchesTheCallOutAndChainsEveryOtherCallUntouched)
{
    run::Session session(test_support::quiet_machine_settings());
    PreviousHandler previous;
    previous.install();
    soundbios::TransferCompleteHook hook;
    hook.install();
    EXPECT_NE(pc::machine().vector(0x15), previous.address);

    pc::Regs call_out = marked_regs(0x91FB);
    pc::int86(0x15, call_out);
    EXPECT_TRUE(hook.flag_set());
    EXPECT_TRUE(same_regs(call_out, marked_regs(0x91FB)));
    EXPECT_TRUE(previous.calls.empty());

    hook.clear_flag();
    // 91FAh differs from the call-out in AL alone and 90FBh in AH alone, so the hook has to
    // compare the whole of AX.
    for (const std::uint16_t ax : {std::uint16_t{0x4F1C}, std::uint16_t{0x9102}, std::uint16_t{0x91FA},
                                   std::uint16_t{0xC000}, std::uint16_t{0x90FB}}) {
        pc::Regs other = marked_regs(ax);
        pc::int86(0x15, other);
        ASSERT_FALSE(previous.calls.empty());
        EXPECT_TRUE(same_regs(previous.calls.back(), marked_regs(ax))) << std::hex << ax;
        EXPECT_EQ(other.bx, 0xBEEF) << "the previous handler's answer comes back";
        EXPECT_TRUE(other.carry);
    }
    EXPECT_EQ(previous.calls.size(), 5u);
    EXPECT_FALSE(hook.flag_set());

    hook.remove();
    EXPECT_EQ(pc::machine().vector(0x15), previous.address);
    pc::Regs after = marked_regs(0x91FB);
    // With the hook gone even the call-out reaches the previous handler, its sixth call after the
    // five above.
    pc::int86(0x15, after);
    EXPECT_FALSE(hook.flag_set());
    EXPECT_EQ(previous.calls.size(), 6u);
}

TEST(TransferCompleteHook, InstallsThroughDosAndRemovesOnlyOnce)
{
    run::Session session(test_support::quiet_machine_settings());
    PreviousHandler previous;
    previous.install();
    soundbios::TransferCompleteHook hook;
    hook.install();
    const pc::FarPtr ours = dos::get_vector(0x15);
    // A second install must not save the hook's own address as the previous one, or the removal
    // below would put that back.
    hook.install();
    hook.remove();
    EXPECT_EQ(dos::get_vector(0x15), previous.address);
    // Something else hooks after the removal; a second remove must leave it.
    dos::set_vector(0x15, ours);
    hook.remove();
    EXPECT_EQ(dos::get_vector(0x15), ours);
}

// A DAC whose transfer stays busy for a few status calls after each stop
// and whose call-out comes only after every second stop.
struct SlowStoppingBios : FakeSoundBios {
    int stops = 0;
    int busy_left = 0;

    SlowStoppingBios()
    {
        answer = [this](pc::Regs& r) {
            if (r.ah() == 0x84) {
                ++stops;
                busy_left = 3;
                // The call-out arrives inside the stop call, while busy_left is still 3, so a set
                // flag alone does not mean that the DAC is idle.
                if (stops % 2 == 0)
                    soundbios_test::transfer_complete_call_out();
            } else if (r.ah() == 0x81) {
                r.ax = 0x00C4;
                // Carry is taken before the count drops: after a stop three calls report busy (3,
                // 2, 1 left) and the fourth reports idle.
                r.carry = busy_left > 0;
                if (busy_left > 0)
                    --busy_left;
            }
        };
    }
};

TEST(WaitForDacIdle, StopsAndPollsUntilIdleAndTheCallOutHasCome)
{
    run::Session session(test_support::quiet_machine_settings());
    SlowStoppingBios bios;
    bios.install();
    soundbios::TransferCompleteHook hook;
    hook.install();
    // A call-out left from earlier must not end the wait.
    soundbios_test::transfer_complete_call_out();
    ASSERT_TRUE(hook.flag_set());

    soundbios::wait_for_dac_idle(hook);

    // The first stop brings no call-out, so a second is needed; had the earlier flag counted, one
    // would have been enough.
    EXPECT_EQ(bios.stops, 2);
    EXPECT_EQ(bios.busy_left, 0) << "the wait ends only once the status says idle";
    EXPECT_TRUE(hook.flag_set());
    // Stop, four status calls (three busy), twice over.
    ASSERT_EQ(bios.calls.size(), 10u);
    EXPECT_EQ(bios.calls[0].ah(), 0x84);
    EXPECT_EQ(bios.calls[5].ah(), 0x84);
}

// A hook that is not installed hooks only for each wait, and its handler
// code stays where it was placed: waits place none of their own.
TEST(WaitForDacIdle, AHookNotInstalledHooksOnlyForTheWait)
{
    run::Session session(test_support::quiet_machine_settings());
    PreviousHandler previous;
    previous.install();
    SlowStoppingBios bios;
    bios.install();
    soundbios::TransferCompleteHook hook;
    // Marks where handler code is placed next. The hook is built before it, so its own code does
    // not fall between this mark and the one after the waits.
    const pc::FarPtr before = pc::install_handler([](pc::Regs&) {});

    for (int wait = 1; wait <= 3; ++wait) {
        soundbios::wait_for_dac_idle(hook);
        // The count runs on across the waits, and each starts from an even number, so each needs
        // two stops: 2, 4, then 6 in all.
        EXPECT_EQ(bios.stops, 2 * wait) << "the call-out reached the hook";
        EXPECT_FALSE(hook.installed());
        EXPECT_EQ(pc::machine().vector(0x15), previous.address);
    }
    EXPECT_TRUE(previous.calls.empty());
    const pc::FarPtr after = pc::install_handler([](pc::Regs&) {});
    // The next handler lies 10h bytes on, directly behind the first mark, so three waits took up
    // no room.
    EXPECT_EQ(after.physical(), before.physical() + 0x10);
}

TEST(TransferCompleteHook, WaitForFlagLetsTheMachineRunUntilTheCallOut)
{
    run::Session session(test_support::quiet_machine_settings());
    soundbios::TransferCompleteHook hook;
    hook.install();
    int turns = 0;
    // Nothing else here raises the call-out, so the wait can end only if it lets the machine
    // pause; the fifth pause sets the flag.
    pc::machine().set_pause_action([&] {
        if (++turns == 5)
            soundbios_test::transfer_complete_call_out();
    });
    hook.clear_flag();
    hook.wait_for_flag();
    EXPECT_EQ(turns, 5);
}

}  // namespace
