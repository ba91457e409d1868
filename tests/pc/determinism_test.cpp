// A scripted run on the virtual clock is exactly reproducible: the same
// bytes at the same machine times.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/run/session.h"

namespace {

// Equality compares the recorded bytes and then the trace, so two runs with the same samples at
// different machine times still count as different.
struct Outcome {
    std::vector<std::uint8_t> recorded;
    std::vector<pc::TraceEvent> trace;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Records through the sound BIOS until a scripted key, then reads it.
Outcome scripted_run()
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.keys = {{2.5, config::ScriptedKeys::Kind::text, "s"}};
    run::Session session(settings);
    // The phase counts cycles and carries over from one call to the next, so the sawtooth has no
    // jump where one request ends. A fraction of 0 gives 78, 0.5 gives 128 and just under 1 gives
    // 177.
    double phase = 0;
    session.board.set_dac_input([&](std::uint8_t* out, std::size_t count, double rate_hz) {
        for (std::size_t i = 0; i < count; ++i, phase += 440.0 / rate_hz)
            out[i] = static_cast<std::uint8_t>(0x80 + static_cast<int>(100 * (phase - static_cast<int>(phase)) - 50));
    });
    session.machine.trace().start();
    const std::uint16_t segment = dos::allocate(0x1000).value();
    volatile bool done = false;
    const pc::FarPtr previous = dos::get_vector(0x15);
    dos::set_vector(0x15, pc::install_handler([&](pc::Regs& regs) {
        if (regs.ax == 0x91FB)
            done = true;
        else
            pc::far_call(previous, regs);
    }));
    pc::Regs regs;
    regs.set_ah(0x82);
    regs.es = segment;
    // At 3579545 / (10 * 70 + 13), about 5020 Hz, 50000 samples take about 10 s, so the key at 2.5
    // s arrives in mid-recording.
    regs.cx = 50000;
    regs.dx = 70;
    pc::int86(0x1A, regs);
    while (!done)
        pc::pause();
    // Clears the 82h left in AH, so that int 16h is asked to read a key.
    regs.ax = 0;
    pc::int86(0x16, regs);
    Outcome outcome;
    const std::uint8_t* bytes = dos::block_bytes(segment, 50000);
    // Copied out because the session ends with this function.
    outcome.recorded.assign(bytes, bytes + 50000);
    outcome.trace = session.machine.trace().events();
    return outcome;
}

TEST(Determinism, TheSameScriptedRunGivesTheSameBytesAndTimes)
{
    const Outcome first = scripted_run();
    const Outcome second = scripted_run();
    ASSERT_FALSE(first.trace.empty());
    EXPECT_GT(first.trace.back().time, pc::seconds_to_picoseconds(2.5));
    EXPECT_TRUE(first == second);
}

}  // namespace
