#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "murlek/machine_kind.h"
#include "murlek/measure_transfer.h"
#include "murlek/rate_selection.h"
#include "murlek/recording_loop.h"
#include "platform/run/session.h"
#include "tests/support/session_streams.h"
#include "tests/support/temp_dir.h"

namespace {

using murlek::MachineKind;

// Virtual time keeps the host's scheduling out of the measured rates; the tolerances of 0.05%
// below depend on that.
config::Settings virtual_machine()
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    settings.dac_in.kind = config::DacInputKind::tone;
    settings.dac_in.is_default = false;
    settings.dac_in.tone_hz = 440;
    settings.dac_out.kind = config::DacOutputKind::null;
    settings.dac_out.is_default = false;
    return settings;
}

TEST(DetectMachineKind, TellsTheSlFromTheTl)
{
    const std::pair<config::Model, MachineKind> cases[] = {{config::Model::tl, MachineKind::T}, {config::Model::sl, MachineKind::S}};
    for (const auto& [model, kind] : cases) {
        config::Settings settings = virtual_machine();
        settings.model = model;
        // detect_machine_kind takes no argument, so the model reaches it through this session. The
        // session ends with each pass, before the next model's begins.
        run::Session session(settings);
        EXPECT_EQ(murlek::detect_machine_kind(), kind);
    }
}

// The DAC's clock runs off by the crystal error; the search settles on the
// divider whose measured rate is closest, and the rate is that measurement.
TEST(SelectRate, SettlesOnTheMeasuredRateOfAnOffCrystal)
{
    struct Case {
        const char* what;
        double ppm;
        std::uint16_t requested;
        MachineKind kind;
        std::uint16_t divider;
        double true_rate;
        config::Model model = config::Model::tl;
    };
    // Clock cycles per sample are 10 d + 13 on kind T and 11.5 d + 13 on kind S: divider 31 on T
    // takes 323 cycles, about 11082 Hz, and divider 27 on S takes 323.5, about 11065 Hz.
    const auto t_rate = [](double ppm, int d) { return 3579545.0 * (1 + ppm / 1e6) / (10.0 * d + 13); };
    const auto s_rate = [](double ppm, int d) { return 3579545.0 * (1 + ppm / 1e6) / (11.5 * d + 13); };
    // For 11000 Hz on T, divider 31 gives 11082 and 32 gives 10749, so 31 stays. At +30000 ppm
    // they give 11415 and 11072, so 32 wins; at -30000 ppm 31 gives 10750 and 30 gives 11093, so
    // 30 wins. For 65535, divider 4 would run at 67538 Hz, more than 16 bits hold, which leaves 5
    // at 56818 Hz.
    const Case cases[] = {
        {"steps up once and keeps the first", 0, 11000, MachineKind::T, 31, t_rate(0, 31)},
        {"steps down once and keeps the first", -10000, 11000, MachineKind::T, 31, t_rate(-10000, 31)},
        {"steps up to a closer divider", 30000, 11000, MachineKind::T, 32, t_rate(30000, 32)},
        {"steps down to a closer divider", -30000, 11000, MachineKind::T, 30, t_rate(-30000, 30)},
        {"kind S on an SL", 0, 11000, MachineKind::S, 27, s_rate(0, 27), config::Model::sl},
        {"too high to store steps back up", 0, 65535, MachineKind::T, 5, t_rate(0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config::Settings settings = virtual_machine();
        settings.dac_ppm = c.ppm;
        settings.model = c.model;
        run::Session session(settings);
        murlek::RecorderOptions options;
        options.rate = c.requested;
        options.machine_kind = c.kind;
        murlek::select_rate(options);
        EXPECT_EQ(options.divider, c.divider);
        // The tolerance is about 5.5 Hz at 11082 Hz, while neighbouring dividers lie some 330 Hz
        // apart, so the rate of a wrong divider cannot pass.
        EXPECT_NEAR(options.rate, c.true_rate, c.true_rate * 0.0005);
        EXPECT_EQ(session.dos.conventional.largest_free_block(), pc::kConventionalMemoryEnd - pc::kConventionalMemoryStart)
            << "the measuring buffer is released";
    }
}

// The formula gives (3579545 / 875 - 13) / 11.5 = 354.6, rounded to 355. That divider really runs
// at about 874 Hz, so a rate still at exactly 875 shows that no measured value replaced the
// request.
TEST(SelectRate, WithoutAdjustmentKeepsTheRequestAndMeasuresNothing)
{
    run::Session session(virtual_machine());
    murlek::RecorderOptions options;
    options.adjust_rate = false;
    options.rate = 875;
    options.machine_kind = MachineKind::S;
    murlek::select_rate(options);
    EXPECT_EQ(options.divider, 355);
    EXPECT_EQ(options.rate, 875);
}

// A DAC fast enough to fill the 32768 bytes ahead of the transfer within
// the window: the measuring buffer's low part is 8000h, so an unlimited
// count would wrap inside the page and write below the buffer.
TEST(SelectRate, NoMeasuringByteLandsOutsideTheBufferAtTheHighestRates)
{
    config::Settings settings = virtual_machine();
    settings.dac_ppm = -300000;
    // A segment: the first free memory, and with it the measuring buffer, starts at physical
    // 18000h, in the middle of a 64 KB DMA page.
    settings.memory_start = 0x1800;
    run::Session session(settings);
    murlek::RecorderOptions options;
    options.rate = 65535;
    murlek::select_rate(options);
    const std::uint8_t* memory = session.memory.at(0);
    const std::uint32_t buffer = 0x18000, end = buffer + murlek::kMeasureBufferBytes;
    // Looks at the lower half of the buffer's page, where a wrapped address would land, and then
    // at the memory from the buffer's end up to 30000h. A stray sample shows as a byte that is no
    // longer zero.
    EXPECT_TRUE(std::all_of(memory + 0x10000, memory + buffer, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(memory + end, memory + 0x30000, [](std::uint8_t b) { return b == 0; }));
    // At 0.7 of the nominal clock divider 3 gives about 58272 Hz and divider 2 about 75930 Hz.
    // Over the 0.4394 s of 8 timer ticks divider 2 would deliver some 33360 bytes, more than
    // 32768, and its rate does not fit in 16 bits either; divider 3 delivers about 25600.
    const double rate3 = 3579545.0 * 0.7 / 43, rate2 = 3579545.0 * 0.7 / 33;
    ASSERT_GT(rate2 * 0.4394, 0x8000) << "divider 2 outruns the room";
    EXPECT_EQ(options.divider, 3);
    EXPECT_NEAR(options.rate, rate3, rate3 * 0.0005);
}

}  // namespace

namespace {

// A recording on the virtual machine whose DAC input counts 0, 1, 2 ...,
// so that a lost or repeated byte anywhere shows in the file.
struct RampRecording {
    // The key at 0.1 s starts the recording and the one at stop_at_seconds ends it, so 8.0 records
    // about 7.9 s. The settings must be complete before the session is built from them.
    explicit RampRecording(double stop_at_seconds, std::optional<std::uint16_t> memory_start = std::nullopt)
    {
        settings.memory_start = memory_start;
        settings.keys = {{0.1, config::ScriptedKeys::Kind::text, "x"},
                         {stop_at_seconds, config::ScriptedKeys::Kind::text, "y"}};
        session = std::make_unique<run::Session>(settings, console.streams());
        // Replaces the tone of virtual_machine(). The callback holds this, so the object must stay
        // where it was built for as long as the session lives.
        session->board.set_dac_input([this](std::uint8_t* samples, std::size_t count, double) {
            for (std::size_t i = 0; i < count; ++i)
                samples[i] = next++;
        });
    }
    murlek::RecordResult record(std::uint32_t buffer0, std::uint32_t buffer1)
    {
        murlek::CaptureBuffers buffers;
        // Splits a physical address into a segment and an offset below 16: 18001h becomes
        // 1800:0001. Addresses must lie below 100000h for the segment to fit.
        buffers.buffer[0] = pc::FarPtr{static_cast<std::uint16_t>(buffer0 >> 4), static_cast<std::uint16_t>(buffer0 & 0xF)};
        buffers.buffer[1] = pc::FarPtr{static_cast<std::uint16_t>(buffer1 >> 4), static_cast<std::uint16_t>(buffer1 & 0xF)};
        return murlek::record_to_file(31, 11000, buffers, dir.file("ramp.wav"), 0);
    }
    // Both buffers from DOS memory, one after the other, as the program
    // takes them.
    murlek::RecordResult record_in_allocated_buffers()
    {
        murlek::CaptureBuffers buffers;
        // 800h paragraphs are 32768 bytes, one capture buffer. A refused allocation throws from
        // value() and so fails the test.
        for (pc::FarPtr& buffer : buffers.buffer)
            buffer = pc::FarPtr{dos::allocate(0x800).value(), 0};
        return murlek::record_to_file(31, 11000, buffers, dir.file("ramp.wav"), 0);
    }
    // The file holds the input's count without a gap or a repeat.
    void expect_unbroken_ramp() const
    {
        const std::string bytes = test_support::read_file(dir.file("ramp.wav"));
        // About 7.9 s at the divider's rate: buffer 0, buffer 1 and buffer 0 again.
        ASSERT_GT(bytes.size(), 44u + 2 * 0x8000u);
        // The count is already running when the recording starts, so the first sample sets the
        // starting value instead of being expected to be 0.
        const auto first = static_cast<std::uint8_t>(bytes[44]);
        for (std::size_t i = 44; i < bytes.size(); ++i)
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(first + (i - 44))) << i;
    }

    // The order of these members matters: console is built from dir, and the session, declared
    // after both, is destroyed before them.
    config::Settings settings = virtual_machine();
    test_support::TempDir dir;
    test_support::SessionStreams console{dir};
    std::unique_ptr<run::Session> session;
    // Wraps from 255 to 0, as the cast in expect_unbroken_ramp does.
    std::uint8_t next = 0;
};

TEST(CaptureOnTheMachine, EveryByteArrivesOnceWhereverTheBuffersLie)
{
    struct Case {
        const char* what;
        std::uint32_t buffer0, buffer1;
    };
    // A buffer of 8000h bytes crosses when it spans a multiple of 10000h: 1C000h runs to 23FFFh,
    // over 20000h, and 3F000h runs to 46FFFh, over 40000h. From 18000h it ends at 1FFFFh, just
    // short of the boundary; from 18001h its last byte alone lies on the next page.
    const Case cases[] = {
        {"neither crosses, low part 8000h", 0x18000, 0x20000},
        {"buffer 0 crosses", 0x1C000, 0x24000},
        {"both cross", 0x1C000, 0x3F000},
        {"low part 8001h", 0x18001, 0x30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RampRecording r(8.0);
        ASSERT_EQ(r.record(c.buffer0, c.buffer1), murlek::RecordResult::complete);
        r.expect_unbroken_ramp();
    }
}

TEST(CaptureOnTheMachine, EveryByteArrivesOnceInBuffersPlacedByTheFirstFreeParagraph)
{
    // Buffers at 18000h and 20000h, at 1C000h (crossing) and 24000h, at
    // 14000h and 1C000h (crossing).
    for (const std::uint16_t start : {std::uint16_t{0x1800}, std::uint16_t{0x1C00}, std::uint16_t{0x1400}}) {
        SCOPED_TRACE(start);
        RampRecording r(8.0, start);
        ASSERT_EQ(r.record_in_allocated_buffers(), murlek::RecordResult::complete);
        r.expect_unbroken_ramp();
    }
}

}  // namespace

namespace {

TEST(MeasureOnTheMachine, WritesPortsInOrderAndTheTickVectorDirectly)
{
    run::Session session(virtual_machine());
    const murlek::MeasureBuffer buffer = murlek::reserve_measure_buffer();
    const pc::FarPtr bios_tick = session.machine.vector(0x08);
    pc::Trace& trace = session.machine.trace();
    trace.start();
    murlek::TickCounter ticks;
    const murlek::TransferCount count = murlek::measure_transfer(31, buffer, ticks);
    trace.stop();
    // 8 ticks of the timer at the divider's true rate.
    EXPECT_NEAR(count.bytes, 8 * 65536 / 1193182.0 * 3579545.0 / 323, 2);

    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::vector<std::uint32_t> table_writes;
    for (const pc::TraceEvent& e : trace.events()) {
        if (e.kind == pc::TraceEvent::Kind::port_write)
            writes.emplace_back(static_cast<std::uint16_t>(e.number), static_cast<std::uint8_t>(e.value));
        if (e.kind == pc::TraceEvent::Kind::vector_table_write)
            table_writes.push_back(e.number);
        EXPECT_FALSE(e.kind == pc::TraceEvent::Kind::vector_set && e.number == 0x08);
    }
    const murlek::TransferPlace place = murlek::transfer_place(pc::physical_address(buffer.segment, 0));
    const auto count_minus_one = static_cast<std::uint16_t>(place.room_bytes - 1);
    std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x0A, 0x05}, {0x0B, 0x45}, {0x83, place.page}, {0x0C, 0xFF},
        {0x03, count_minus_one & 0xFF}, {0x03, count_minus_one >> 8},
        {0x02, place.offset & 0xFF}, {0x02, place.offset >> 8}, {0x43, 0x36}, {0x40, 0x00}, {0x40, 0x00}, {0xC6, 31}, {0xC7, 0},
        {0x20, 0x20}, {0x20, 0x20}, {0x0A, 0x01}};
    expected.push_back({0xC4, 0x06});  // record mode, transfer on, no interrupt
    for (int i = 0; i < 8; ++i)
        expected.push_back({0x20, 0x20});
    expected.push_back({0xC4, 0x02});  // transfer off, record mode kept
    expected.push_back({0x0C, 0xFF});
    ASSERT_EQ(writes.size(), expected.size());
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(table_writes, (std::vector<std::uint32_t>{0x20, 0x21, 0x22, 0x23, 0x20, 0x21, 0x22, 0x23}));
    EXPECT_EQ(session.machine.vector(0x08), bios_tick);
}

}  // namespace
