// The ROM BIOS on a whole machine: the sound services and their call-out,
// the keyboard path from scan codes to int 16h, the machine models, and
// DOS's own interrupts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory_map.h"
#include "platform/rtl/console.h"
#include "platform/run/session.h"
#include "tests/support/session_streams.h"
#include "tests/support/temp_dir.h"

namespace {

using pc::Picoseconds;

// On the virtual clock, times depend on the simulated machine and not on the host, which lets the
// tests compare them exactly.
config::Settings virtual_settings(config::Model model = config::Model::tl)
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.model = model;
    return settings;
}

// One script entry whose text is typed from the given second of machine time on.
std::vector<config::ScriptedKeys> keys_at(double seconds, std::string text)
{
    return {{seconds, config::ScriptedKeys::Kind::text, std::move(text)}};
}

// A transfer-complete hook on int 15h that notes the times of the call-out.
struct CalloutWatch {
    // Needs a running session, and has to stay in place afterwards because the handler keeps
    // references to both objects. Calls other than 91FBh go on to the previous handler, so the
    // BIOS services behind int 15h keep working.
    explicit CalloutWatch(run::Session& session)
    {
        previous = dos::get_vector(0x15);
        dos::set_vector(0x15, pc::install_handler([this, &session](pc::Regs& regs) {
            if (regs.ax == 0x91FB) {
                times.push_back(session.board.scheduler().now());
                return;
            }
            pc::far_call(previous, regs);
        }));
    }
    pc::FarPtr previous;
    std::vector<Picoseconds> times;
};

// Splits a physical address below 1 MB into a segment and an offset of 0 to 15: 0x1FFF0 becomes
// 1FFF:0000. The functions used here are 82h to record, 83h to play and 84h to stop.
void sound_call(std::uint8_t function, std::uint32_t buffer, std::uint16_t length, std::uint16_t divider,
                std::uint8_t al = 0)
{
    pc::Regs regs;
    regs.set_ah(function);
    regs.set_al(al);
    regs.es = static_cast<std::uint16_t>(buffer >> 4);
    regs.bx = static_cast<std::uint16_t>(buffer & 0xF);
    regs.cx = length;
    regs.dx = divider;
    pc::int86(0x1A, regs);
}

TEST(SoundBios, RecordFillsTheBufferAcrossAPageAndCallsOutAtTheRateTime)
{
    run::Session session(virtual_settings());
    std::uint8_t next = 0;
    session.board.set_dac_input([&](std::uint8_t* out, std::size_t count, double) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = next++;
    });
    CalloutWatch watch(session);
    // Of the 100 bytes, 16 fit before the boundary and 84 follow it. One DMA transfer cannot cross
    // it, so the BIOS has to carry on in the next page by itself.
    const std::uint32_t buffer = 0x1FFF0;  // 16 bytes before a page boundary
    const Picoseconds start = session.board.scheduler().now();
    sound_call(0x82, buffer, 100, 70);
    pc::Regs status;
    status.ax = 0x8100;
    pc::int86(0x1A, status);
    // The carry flag tells that a transfer is running; it is clear once the transfer has ended.
    EXPECT_EQ(status.ax, 0xC4);
    EXPECT_TRUE(status.carry);
    while (watch.times.empty())
        pc::pause();
    const double rate = 3579545.0 / (10 * 70 + 13);
    // Comparing the whole list also proves that there was a single call-out, at the end, and none
    // at the page boundary. 100 samples at about 5020 Hz take roughly 19.9 ms.
    EXPECT_EQ(watch.times, std::vector<Picoseconds>{pc::Cadence(start, rate).time_of(100)});
    for (std::uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(pc::peek(buffer + i), i) << i;
    // The byte after the buffer still has its initial 0, so the transfer did not run past its
    // length.
    EXPECT_EQ(pc::peek(buffer + 100), 0);
    // AX is loaded again because the previous call returned its result there.
    status.ax = 0x8100;
    pc::int86(0x1A, status);
    EXPECT_FALSE(status.carry);
    // The BIOS must also give back the vector of IRQ 7 that it used for the transfer.
    EXPECT_EQ(session.machine.vector(0x0F), pc::kDummyIret);
}

TEST(SoundBios, PlayGivesTheBufferBytesAtThePlayRate)
{
    run::Session session(virtual_settings());
    std::vector<std::uint8_t> played;
    double played_rate = 0;
    session.board.set_dac_output(
        [&](const std::uint8_t* samples, std::size_t count, const pc::Cadence& times, std::uint64_t) {
            played.insert(played.end(), samples, samples + count);
            played_rate = times.rate_hz();
        });
    const std::uint32_t buffer = 0x30000;
    for (std::uint32_t i = 0; i < 300; ++i)
        pc::machine().memory().write8(buffer + i, static_cast<std::uint8_t>(i * 7));
    CalloutWatch watch(session);
    const Picoseconds start = session.board.scheduler().now();
    // Playing takes the clock divisor directly, while recording turns its divider d into 10 * d +
    // 13. So 713 here gives the same rate as 70 does in the recording test.
    sound_call(0x83, buffer, 300, 713, 7);
    while (watch.times.empty())
        pc::pause();
    ASSERT_EQ(played.size(), 300u);
    // The pattern wraps at 256, and 300 samples are enough to go through the wrap.
    for (std::uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(played[i], static_cast<std::uint8_t>(i * 7));
    EXPECT_DOUBLE_EQ(played_rate, 3579545.0 / 713);
    EXPECT_EQ(watch.times[0], pc::Cadence(start, 3579545.0 / 713).time_of(300));
}

TEST(SoundBios, StopCallsOutWhetherOrNotATransferRuns)
{
    run::Session session(virtual_settings());
    CalloutWatch watch(session);
    // 60000 samples at about 5020 Hz would last some 12 seconds, so the transfer is surely still
    // running when the first stop comes.
    sound_call(0x82, 0x30000, 60000, 70);
    sound_call(0x84, 0, 0, 0);
    // With nothing left to stop, the call-out still comes, which makes two in all.
    sound_call(0x84, 0, 0, 0);
    EXPECT_EQ(watch.times.size(), 2u);
    pc::Regs status;
    status.ax = 0x8100;
    pc::int86(0x1A, status);
    EXPECT_FALSE(status.carry);
    EXPECT_FALSE(session.board.dac()->running());
}

TEST(MachineModels, ProbeStatusRomBytesAndConfigurationTable)
{
    struct Case {
        config::Model model;
        std::uint16_t probe_cx, status_ax;
        std::uint8_t rom_model, rom_id, table_model, table_submodel;
    };
    // The shim differs from the TL in the probe's CX alone, and the SL from the TL in the submodel
    // byte alone. On the AT no sound service answers, so AX comes back as the 8100h that was
    // passed in.
    const Case cases[] = {
        {config::Model::tl, 0, 0x00C4, 0xFF, 0x21, 0xFF, 0x01},
        {config::Model::sl, 0, 0x00C4, 0xFF, 0x21, 0xFF, 0x00},
        {config::Model::shim, 0x5353, 0x00C4, 0xFF, 0x21, 0xFF, 0x01},
        {config::Model::at, 0, 0x8100, 0xFC, 0x00, 0xFC, 0x00},
    };
    for (const Case& c : cases) {
        // A new session for each model, which ends with the loop turn before the next machine is
        // built.
        run::Session session(virtual_settings(c.model));
        pc::Regs regs;
        regs.ax = 0x8003;
        pc::int86(0x1A, regs);
        EXPECT_EQ(regs.cx, c.probe_cx);
        regs.ax = 0x8100;
        pc::int86(0x1A, regs);
        EXPECT_EQ(regs.ax, c.status_ax);
        EXPECT_EQ(pc::peek(0xFFFFE), c.rom_model);
        EXPECT_EQ(pc::peek(0xFC000), c.rom_id);
        pc::Regs config;
        config.set_ah(0xC0);
        pc::int86(0x15, config);
        ASSERT_FALSE(config.carry);
        // ES:BX points to the configuration table. It starts with a length word, so the model and
        // submodel are at offsets 2 and 3.
        const std::uint32_t table = pc::physical_address(config.es, config.bx);
        EXPECT_EQ(pc::peek(table + 2), c.table_model);
        EXPECT_EQ(pc::peek(table + 3), c.table_submodel);
        EXPECT_EQ(session.board.has_dac(), c.model != config::Model::at);
    }
}

TEST(TimerBios, TicksCountAtTheTickRateAndCallInt1C)
{
    run::Session session(virtual_settings());
    int user_ticks = 0;
    dos::set_vector(0x1C, pc::install_handler([&](pc::Regs&) { ++user_ticks; }));
    // A pause moves time on to a later event, so the loop overshoots the second slightly: tick 18
    // comes at 0.989 s and tick 19 at 1.044 s.
    while (session.board.scheduler().now() < pc::seconds_to_picoseconds(1.0))
        pc::pause();
    // The zeroed registers select function AH=00h, which returns the tick count with its high word
    // in CX and its low word in DX.
    pc::Regs regs;
    pc::int86(0x1A, regs);
    const auto expected = pc::Cadence(0, 1193182.0 / 65536).count_by(session.board.scheduler().now());
    EXPECT_EQ(expected, 19u);  // the first tick after a second
    EXPECT_EQ(regs.dx, expected);
    EXPECT_EQ(regs.cx, 0);
    EXPECT_EQ(user_ticks, 19);
}

// What int 15h saw of the keyboard: the codes offered with AH=4Fh, and
// the 9102h posts.
struct KeyboardHook {
    // Passes every call on after noting it, since the keyboard BIOS depends on the answer to
    // AH=4Fh to accept a key.
    KeyboardHook()
    {
        previous = dos::get_vector(0x15);
        dos::set_vector(0x15, pc::install_handler([this](pc::Regs& regs) {
            if (regs.ah() == 0x4F)
                intercepted.push_back(regs.al());
            if (regs.ax == 0x9102)
                intercepted.push_back(0x9102);
            pc::far_call(previous, regs);
        }));
    }
    pc::FarPtr previous;
    // Holds int values so that the post 9102h can stand in sequence among the one-byte scan codes.
    std::vector<int> intercepted;
};

// AH=00h waits until a key is there and takes it. The result has the scan code in the high byte
// and the character in the low byte: 1E61h is scan code 1Eh with 'a'.
std::uint16_t read_key()
{
    pc::Regs regs;
    pc::int86(0x16, regs);
    return regs.ax;
}

TEST(KeyboardBios, ScriptedTextArrivesAsKeyWordsWithEveryCodeOfferedToInt15)
{
    config::Settings settings = virtual_settings();
    settings.keys = keys_at(0.5, "aB\r\x1B");
    run::Session session(settings);
    KeyboardHook hook;
    EXPECT_EQ(read_key(), 0x1E61);
    EXPECT_GE(session.board.scheduler().now(), pc::seconds_to_picoseconds(0.5));
    EXPECT_EQ(read_key(), 0x3042);
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(read_key(), 0x011B);
    // A release code is the press code plus 80h, so 1Eh is followed by 9Eh. The capital B is
    // wrapped in the shift key's 2Ah and AAh, and shift gets no 9102h post because it puts no key
    // in the buffer.
    EXPECT_EQ(hook.intercepted, (std::vector<int>{0x1E, 0x9102, 0x9E, 0x2A, 0x30, 0x9102, 0xB0, 0xAA, 0x1C, 0x9102,
                                                  0x9C, 0x01, 0x9102, 0x81}));
}

TEST(KeyboardBios, StatusReportsAWaitingKeyWithoutTakingIt)
{
    config::Settings settings = virtual_settings();
    settings.keys = keys_at(0.1, "z");
    run::Session session(settings);
    pc::Regs regs;
    regs.set_ah(0x01);
    pc::int86(0x16, regs);
    // The zero flag means that the buffer is empty. The query returns at once, although a key is
    // scripted for later.
    EXPECT_TRUE(regs.zero);
    while (session.board.scheduler().now() < pc::seconds_to_picoseconds(0.1))
        pc::pause();
    regs.set_ah(0x01);
    pc::int86(0x16, regs);
    EXPECT_FALSE(regs.zero);
    EXPECT_EQ(regs.ax, 0x2C7A);
    // The same word comes from the read, so the status query left the key in the buffer.
    EXPECT_EQ(read_key(), 0x2C7A);
}

TEST(KeyboardBios, CtrlCIsAKeyAndCtrlBreakCallsInt1B)
{
    config::Settings settings = virtual_settings();
    // The two keys are a second apart, so the first read is over before the break arrives.
    settings.keys = {{0, config::ScriptedKeys::Kind::ctrl_c, ""}, {1, config::ScriptedKeys::Kind::ctrl_break, ""}};
    run::Session session(settings);
    int breaks = 0;
    dos::set_vector(0x1B, pc::install_handler([&](pc::Regs&) { ++breaks; }));
    // Read through int 16h, Ctrl-C is an ordinary key word, with character 03h. DOS is not
    // involved and the program goes on.
    EXPECT_EQ(read_key(), 0x2E03);
    // Ctrl-Break leaves a zero word in the buffer, which ends this read, besides calling int 1Bh.
    EXPECT_EQ(read_key(), 0x0000);
    EXPECT_EQ(breaks, 1);
}

TEST(KeyboardBios, WaitForAKeyThatCannotComeEndsTheRunWithExitCode3)
{
    config::Settings settings = virtual_settings();
    settings.keys = keys_at(0, "q");
    run::Session session(settings);
    // Uses up the one scripted key, so that the next read has nothing left to wait for.
    EXPECT_EQ(read_key(), 0x1071);
    try {
        read_key();
        FAIL() << "the wait returned";
    } catch (const dos::ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, run::kNoKeyExitCode);
    }
}

TEST(DosFreeSpace, IsTheDiskBudgetOnAMappedDrive)
{
    config::Settings settings = virtual_settings();
    settings.disk_free_bytes = 100 * 1024 * 1024;
    run::Session session(settings);
    EXPECT_EQ(dos::disk_free(0), 100 * 1024 * 1024);
    // Drives are counted from 1 for A: here, and 0 means the current drive, so 26 is Z:. A drive
    // that is not mapped gives -1 and not a size of 0.
    EXPECT_EQ(dos::disk_free(26), -1);  // Z:, not mapped
}

TEST(DosInterrupts, CtrlCGoesThroughInt23WhoseDefaultEndsWith255)
{
    {
        run::Session session(virtual_settings());
        // The request is only noted at this point; the next DOS call finds it and raises int 23h.
        dos::request_break();
        try {
            dos::disk_reset();
            FAIL() << "Ctrl-C did not end the program";
        } catch (const dos::ProgramEnd& end) {
            EXPECT_EQ(end.exit_code, 255);
        }
    }
    {
        run::Session session(virtual_settings());
        // A handler that returns normally lets the interrupted DOS call go on, so disk_reset()
        // comes back without an exception.
        dos::set_vector(0x23, pc::install_handler([](pc::Regs&) {}));
        dos::request_break();
        EXPECT_NO_THROW(dos::disk_reset());
    }
}

TEST(DiskRate, AWriteLetsMachineTimePassWithInterrupts)
{
    test_support::TempDir dir;
    config::Settings settings = virtual_settings();
    settings.disk_rate_bytes_per_second = 25000;
    // The folder is mapped under the same number that is made the current drive below, so the
    // plain name OUT.BIN ends up in the temporary folder.
    settings.drive_folders[3] = dir.path();
    run::Session session(settings);
    ASSERT_TRUE(dos::set_current_drive(3).ok());
    int ticks = 0;
    dos::set_vector(0x1C, pc::install_handler([&](pc::Regs&) { ++ticks; }));
    const dos::Handle file = dos::create("OUT.BIN").value();
    std::vector<std::uint8_t> bytes(50000, 1);
    // Interrupts are off when the write begins. It has to let the timer in while it waits and
    // still return with the caller's flag as it was.
    pc::cli();
    ASSERT_EQ(dos::write(file, bytes.data(), 50000).value(), 50000);
    EXPECT_FALSE(pc::interrupts_enabled());
    // 50000 bytes at 25000 bytes a second take exactly 2 seconds. At 18.2065 ticks a second that
    // makes 36.4, hence the 36 whole ticks below.
    EXPECT_EQ(session.board.scheduler().now(), pc::seconds_to_picoseconds(2.0));
    EXPECT_EQ(ticks, 36);
    pc::sti();
    dos::close(file);
}

}  // namespace

namespace {

TEST(DosInterrupts, CtrlCTypedReachesDosOnConsoleOutput)
{
    config::Settings settings = virtual_settings();
    settings.keys = {{0, config::ScriptedKeys::Kind::ctrl_c, ""}};
    test_support::TempDir dir;
    // Created before the session, which writes to these streams until it is destroyed.
    const test_support::SessionStreams console(dir);
    run::Session session(settings, console.streams());
    try {
        rtl::console_write("x");
        FAIL() << "Ctrl-C did not end the program";
    } catch (const dos::ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, 255);
    }
    EXPECT_FALSE(session.bios.keyboard().peek_key());
    // DOS looks for Ctrl-C before it writes, so the echo appears and the "x" does not. The check
    // has also taken the key out of the BIOS buffer.
    EXPECT_EQ(console.output(), "^C\r\n");
}

}  // namespace

namespace {

TEST(RealClock, ATransferEndsWithItsCalloutAndFillsTheBuffer)
{
    config::Settings settings;
    settings.clock = config::ClockMode::real;
    run::Session session(settings);
    // Starts at 1, so that even the first sample differs from memory that is still zero.
    std::uint8_t next = 1;
    session.board.set_dac_input([&](std::uint8_t* out, std::size_t count, double) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = next++;
    });
    CalloutWatch watch(session);
    sound_call(0x82, 0x30000, 200, 70);  // about 40 ms
    while (watch.times.empty())
        pc::pause();
    for (std::uint32_t i = 0; i < 200; ++i)
        ASSERT_EQ(pc::peek(0x30000 + i), static_cast<std::uint8_t>(i + 1)) << i;
    // The real clock can run late, so just a lower bound is checked. Counting from time 0 keeps
    // the bound valid, since the transfer started at 0 or later.
    EXPECT_GE(watch.times[0], pc::Cadence(0, 3579545.0 / 713).time_of(200));
}

TEST(StopKey, ARequestFromASignalArrivesAsEnter)
{
    run::Session session(virtual_settings());
    // No keys are scripted, so without this request the read below would end the program with
    // run::kNoKeyExitCode.
    pc::request_stop_key();
    EXPECT_EQ(read_key(), 0x1C0D);
}

}  // namespace

namespace {

// The hour counts from the last scripted key, not from the start: 10 + 3600 seconds give the limit
// of 3610. The key itself is never read, and pausing alone is enough to reach the end.
TEST(EndlessWait, AnHourWithoutAnyPossibleKeyEndsTheRunOnce)
{
    config::Settings settings = virtual_settings();
    settings.keys = keys_at(10, "k");
    run::Session session(settings);
    int ends = 0;
    try {
        while (true)
            pc::pause();
    } catch (const dos::ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, run::kNoKeyExitCode);
        ++ends;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_GE(session.board.scheduler().now(), pc::seconds_to_picoseconds(3610));
    EXPECT_LT(session.board.scheduler().now(), pc::seconds_to_picoseconds(3611));
    // The exception comes once. If later pauses threw it again, a clean-up that has to wait could
    // not finish.
    EXPECT_NO_THROW(pc::pause());  // the clean-up may go on waiting
}

}  // namespace

namespace {

TEST(ProgramEndInAHandler, LeavesTheMachineDeliveringForTheCleanUp)
{
    config::Settings settings = virtual_settings();
    settings.keys = keys_at(0.1, "a");
    run::Session session(settings);
    // The key's post on int 15h (after the keyboard's EOI) ends the program.
    dos::set_vector(0x15, pc::install_handler([](pc::Regs& regs) {
        if (regs.ax == 0x9102)
            dos::terminate(7);
    }));
    // The exception passes through the nested keyboard and int 15h handlers, so none of them
    // returns in the usual way. The machine has to restore the interrupt flag itself while
    // unwinding.
    EXPECT_THROW(while (true) pc::pause(), dos::ProgramEnd);
    EXPECT_TRUE(pc::interrupts_enabled());
    // The clean-up still gets its interrupts.
    int ticks = 0;
    dos::set_vector(0x1C, pc::install_handler([&](pc::Regs&) { ++ticks; }));
    while (session.board.scheduler().now() < pc::seconds_to_picoseconds(1.0))
        pc::pause();
    // Tick 1 came at 0.055 s, before the key at 0.1 s and so before this handler was installed. Of
    // the 19 ticks up to the end of the loop, 18 are counted.
    EXPECT_EQ(ticks, 18);
}

// Handler code fills its area 16 bytes at a time and never wraps onto the
// code placed first: the programs' area ends below conventional memory.
TEST(MachineDeathTest, AFullHandlerAreaStopsTheMachine)
{
    // In this style the child process starts the test again from the beginning and does not
    // continue from a fork, which is the more reliable way when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    run::Session session(virtual_settings());
    const pc::FarPtr first = pc::install_handler([](pc::Regs&) {});
    // The number of 16-byte slots from the first handler to the end of the area, the first one
    // included. That is why the loop starts at 1, and why the install after it is the first
    // without room.
    const std::uint32_t room = (pc::kProgramCodeEnd - first.physical()) / 0x10;
    for (std::uint32_t i = 1; i < room; ++i)
        EXPECT_LT(pc::install_handler([](pc::Regs&) {}).physical(), pc::kProgramCodeEnd);
    // The machine stops in the child process, so the test program itself goes on.
    EXPECT_DEATH(pc::install_handler([](pc::Regs&) {}), "virtual machine: the handler code area at 0600:0000 is full");
}

}  // namespace
