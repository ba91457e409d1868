// The chips on their own, from tables of cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/dma8237.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/not_handled.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/pit8253.h"
#include "platform/pc/ports.h"
#include "platform/pc/tandy_dac.h"

namespace {

using pc::Picoseconds;

// One situation for the interrupt controller, set up in the order in service, mask, raised. Line n
// answers with vector 8 + n, as no initialisation words are written.
struct PicCase {
    const char* name;
    std::uint8_t imr;
    std::uint8_t raised;      // lines raised before the acknowledge cycles
    std::uint8_t in_service;  // lines acknowledged (and not ended) first
    std::vector<int> served;  // vectors served next, in order, without EOI
};

TEST(Pic8259, ServesByPriorityRespectingMaskAndInService)
{
    const PicCase cases[] = {
        {"lowest line number first", 0x00, 0x82, 0x00, {0x09}},
        {"a masked line waits", 0x02, 0x82, 0x00, {0x0F}},
        {"in service blocks lower priorities", 0x00, 0x80, 0x01, {}},
        {"a higher priority nests over one in service", 0x00, 0x01, 0x80, {0x08}},
        {"nothing raised", 0x00, 0x00, 0x00, {}},
    };
    for (const PicCase& c : cases) {
        pc::Pic8259 pic;
        for (int line = 0; line < 8; ++line) {
            if (c.in_service & (1 << line)) {
                pic.raise(line);
                pic.acknowledge();
            }
        }
        // The mask is written after the in-service lines were acknowledged, so it cannot hold back
        // the set-up itself.
        pic.write(1, c.imr);
        for (int line = 0; line < 8; ++line)
            if (c.raised & (1 << line))
                pic.raise(line);
        std::vector<int> served;
        // acknowledge() gives an empty result once no request may be served, which ends the loop.
        while (auto vector = pic.acknowledge())
            served.push_back(*vector);
        EXPECT_EQ(served, c.served) << c.name;
    }
}

TEST(Pic8259, NonSpecificEoiEndsTheHighestInServiceAndRegistersRead)
{
    pc::Pic8259 pic;
    pic.raise(7);
    EXPECT_EQ(pic.acknowledge(), 0x0F);
    pic.raise(1);
    EXPECT_EQ(pic.acknowledge(), 0x09);
    pic.write(0, 0x0B);  // OCW3: read ISR
    EXPECT_EQ(pic.read(0), 0x82);
    pic.write(0, pc::kEndOfInterrupt);
    EXPECT_EQ(pic.read(0), 0x80);  // an EOI leaves the ISR selected for reading
    pic.raise(3);
    pic.write(0, 0x0A);  // OCW3: read IRR
    EXPECT_EQ(pic.read(0), 0x08);
    // A request that is withdrawn before it is acknowledged disappears from the request register.
    pic.lower(3);
    EXPECT_EQ(pic.read(0), 0x00);
    pic.write(1, 0x5A);
    EXPECT_EQ(pic.read(1), 0x5A);
}

TEST(Pic8259, InitialisationWordsSetTheVectorBaseBeforeTheMaskIsWritten)
{
    struct Case {
        std::uint8_t icw1;
        std::vector<std::uint8_t> words;  // ICW2 onwards, then the mask
        std::uint8_t vector_of_irq3;
    };
    // Single with ICW4 (the PC's 13h): ICW2, ICW4. Cascade without ICW4:
    // ICW2, ICW3.
    for (const Case& c : {Case{0x13, {0x70, 0x01, 0xF7}, 0x73}, Case{0x10, {0x08, 0x04, 0xF7}, 0x0B}}) {
        pc::Pic8259 pic;
        pic.write(0, c.icw1);
        for (std::uint8_t word : c.words)
            pic.write(1, word);
        EXPECT_EQ(pic.read(1), 0xF7);
        pic.raise(3);
        EXPECT_EQ(pic.acknowledge(), c.vector_of_irq3);
    }
}

// The DMA chip with memory of its own and no devices; the tests play the device by calling the
// transfer functions.
class DmaTest : public ::testing::Test {
protected:
    // Declared before dma, which is constructed from it.
    pc::PhysicalMemory memory;
    pc::Dma8237 dma{memory};
    // Channels in the order their terminal counts came, one entry for each, so a repeated report
    // would show.
    std::vector<int> tc_channels;

    void SetUp() override { dma.on_terminal_count([this](int channel) { tc_channels.push_back(channel); }); }

    // Channel 1 as the recorder programs it: mask, mode, page, flip-flop,
    // count, address, unmask.
    void program(std::uint8_t mode, std::uint8_t page, std::uint16_t offset, std::uint16_t count_minus_one)
    {
        dma.write(0x0A, 0x05);
        dma.write(0x0B, mode);
        dma.set_page(1, page);
        dma.write(0x0C, 0xFF);
        dma.write(0x03, static_cast<std::uint8_t>(count_minus_one & 0xFF));
        dma.write(0x03, static_cast<std::uint8_t>(count_minus_one >> 8));
        dma.write(0x02, static_cast<std::uint8_t>(offset & 0xFF));
        dma.write(0x02, static_cast<std::uint8_t>(offset >> 8));
        dma.write(0x0A, 0x01);
    }
    // Clears the flip-flop first, so it can be called at any point. The low byte is read in its
    // own statement because the order of two reads within one expression is not fixed.
    std::uint16_t read_count()
    {
        dma.write(0x0C, 0xFF);
        const std::uint8_t lo = dma.read(0x03);
        return static_cast<std::uint16_t>(lo | (dma.read(0x03) << 8));
    }
};

TEST_F(DmaTest, WritesToMemoryAndReachesTerminalCountWithCountFFFF)
{
    // Page 2 and offset 0x1000 give address 0x21000, and a count of 3 means four bytes.
    program(0x45, 0x02, 0x1000, 3);
    EXPECT_EQ(dma.transfers_available(1, pc::Dma8237::Direction::to_memory), 4u);
    // The mode fixes the direction, so the same channel offers nothing for reading from memory.
    EXPECT_EQ(dma.transfers_available(1, pc::Dma8237::Direction::from_memory), 0u);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(dma.write_to_memory(1, bytes, 2), 2u);
    EXPECT_EQ(read_count(), 1);
    EXPECT_TRUE(tc_channels.empty());
    // Four bytes are offered but only two are left, so two are taken. The count then steps past
    // zero to 0xFFFF and the channel masks itself, which is why the next offer moves nothing.
    EXPECT_EQ(dma.write_to_memory(1, bytes + 2, 4), 2u);
    EXPECT_EQ(tc_channels, std::vector<int>{1});
    EXPECT_EQ(read_count(), 0xFFFF);
    EXPECT_TRUE(dma.masked(1));
    EXPECT_EQ(dma.write_to_memory(1, bytes, 1), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(memory.read8(0x21000 + i), i + 1);
    EXPECT_EQ(memory.read8(0x21004), 0);
    EXPECT_EQ(dma.read(0x08) & 0x02, 0x02);  // TC status of channel 1
}

TEST_F(DmaTest, AddressWrapsInsideItsPage)
{
    // The offsets run FFFEh, FFFFh, 0000h, 0001h while the page stays 1, so the third byte lands
    // at 0x10000 and not at 0x20000. This is what forces a buffer across a page end to be split.
    program(0x45, 0x01, 0xFFFE, 3);
    const std::uint8_t bytes[] = {0xA1, 0xA2, 0xA3, 0xA4};
    EXPECT_EQ(dma.write_to_memory(1, bytes, 4), 4u);
    EXPECT_EQ(memory.read8(0x1FFFE), 0xA1);
    EXPECT_EQ(memory.read8(0x1FFFF), 0xA2);
    EXPECT_EQ(memory.read8(0x10000), 0xA3);
    EXPECT_EQ(memory.read8(0x10001), 0xA4);
    EXPECT_EQ(memory.read8(0x20000), 0x00);
    dma.write(0x0C, 0);
    // The address register carries on from the wrap and stands at 0x0002 after four bytes.
    EXPECT_EQ(dma.read(0x02), 0x02);
    EXPECT_EQ(dma.read(0x02), 0x00);
}

TEST_F(DmaTest, ReadsFromMemoryForPlayback)
{
    memory.write8(0x30010, 0x11);
    memory.write8(0x30011, 0x22);
    // Mode 0x49 moves bytes from memory to the device. A count of 1 means two bytes, so a request
    // for three is cut short.
    program(0x49, 0x03, 0x0010, 1);
    std::uint8_t out[3] = {};
    EXPECT_EQ(dma.read_from_memory(1, out, 3), 2u);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0x22);
    EXPECT_EQ(tc_channels, std::vector<int>{1});
}

TEST_F(DmaTest, FlipFlopTogglesOnEveryAccessAndMaskedChannelMovesNothing)
{
    dma.write(0x0C, 0);
    dma.write(0x02, 0x34);
    dma.write(0x02, 0x12);
    EXPECT_EQ(dma.read(0x02), 0x34);  // two reads: the flip-flop stands at low again
    EXPECT_EQ(dma.read(0x02), 0x12);
    // Without a clear, the next access is the low byte again only after two.
    dma.write(0x02, 0x78);
    // The single write changed the low byte and left the flip-flop at high, so the register holds
    // 0x1278 and this read returns 0x12. Reads and writes share the one flip-flop.
    EXPECT_EQ(dma.read(0x02), 0x12);  // high byte: the flip-flop stood at high
    dma.write(0x0B, 0x45);
    dma.write(0x0A, 0x05);
    const std::uint8_t b = 1;
    EXPECT_EQ(dma.write_to_memory(1, &b, 1), 0u);
}

TEST(Pit8253, TicksAtInputClockOverDivisorWithZeroMeaning65536)
{
    struct Case {
        std::uint8_t low, high;
        double rate_hz;
    };
    // The divisor bytes 0x9C and 0x2E make 0x2E9C = 11932, about 100 Hz. Zero gives the longest
    // period, about 54.9 ms, and 1 a tick for every input clock.
    for (const Case& c : {Case{0, 0, 1193182.0 / 65536}, Case{0x9C, 0x2E, 1193182.0 / 11932}, Case{1, 0, 1193182.0}}) {
        pc::Pit8253 pit;
        int ticks = 0;
        pit.on_output0([&] { ++ticks; });
        pit.write(3, 0x36, 0);
        pit.write(0, c.low, 0);
        pit.write(0, c.high, 0);
        EXPECT_DOUBLE_EQ(pit.rate_hz(), c.rate_hz);
        const Picoseconds ten_periods = pc::seconds_to_picoseconds(10.0 / c.rate_hz);
        // The margin of 2 ps on either side allows for rounding to whole picoseconds, yet still
        // pins the tenth tick to its place.
        pit.run_to(ten_periods - 2);
        EXPECT_EQ(ticks, 9);
        pit.run_to(ten_periods + 2);
        EXPECT_EQ(ticks, 10);
    }
}

TEST(Pit8253, NewDivisorRestartsThePeriodWhenComplete)
{
    pc::Pit8253 pit;
    int ticks = 0;
    pit.on_output0([&] { ++ticks; });
    // Lies inside the first period of about 54.9 ms. After one divisor byte the old tick is still
    // due at 54.9 ms; after the second it moves to 40 + 54.9 = 94.9 ms, and no tick is given for
    // the cut period.
    const Picoseconds restart = pc::seconds_to_picoseconds(0.04);
    pit.write(3, 0x36, restart);
    pit.write(0, 0, restart);
    EXPECT_EQ(pit.next_event(), pc::Cadence(0, 1193182.0 / 65536).time_of(1));  // still the old period
    pit.write(0, 0, restart);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(pit.next_event(), restart + pc::Cadence(0, 1193182.0 / 65536).time_of(1));
}

// A DAC whose lines end in plain fields: room plays the DMA count, irq the interrupt line, and the
// vectors keep what went in or out. A test sets the divider and room, writes the control port and
// then runs the DAC to a time. The callbacks hold this, so a fixture must not be copied or moved.
struct DacFixture {
    explicit DacFixture(pc::TandyDac::Kind kind = pc::TandyDac::Kind::T, double ppm = 0) : dac(kind, ppm)
    {
        pc::TandyDac::Lines lines;
        // A DMA set up for the other direction offers no room, just as the real chip model
        // answers.
        lines.dma_available = [this](bool to_memory) { return to_memory == dma_to_memory ? room : 0u; };
        lines.dma_write_to_memory = [this](const std::uint8_t* bytes, std::size_t count) {
            written.insert(written.end(), bytes, bytes + count);
            room -= static_cast<std::uint32_t>(count);
            // Terminal count is reported from inside the transfer, so the DAC is called back while
            // it is still handing over samples. The playback line below only uses up room and does
            // not report the end.
            if (room == 0)
                dac.terminal_count();
            return count;
        };
        lines.dma_read_from_memory = [this](std::uint8_t* bytes, std::size_t count) {
            // Alternates 0x40 and 0xC0, equally far from the middle level 0x80, so that amplitude
            // scaling is easy to see.
            for (std::size_t i = 0; i < count; ++i)
                bytes[i] = static_cast<std::uint8_t>(0x80 + (i % 2 ? 0x40 : -0x40));
            room -= static_cast<std::uint32_t>(count);
            return count;
        };
        lines.interrupt = [this](bool level) { irq = level; };
        lines.input = [this](std::uint8_t* out, std::size_t count, double) {
            // Counts every sample the DAC asks for, so a sample lost for want of room leaves a gap
            // in written. Wraps after 255.
            for (std::size_t i = 0; i < count; ++i)
                out[i] = next_input++;
        };
        // The DAC hands over a cadence and the index of the first sample; sample i of the batch
        // was converted at first + i.
        lines.output = [this](const std::uint8_t* s, std::size_t count, const pc::Cadence& times, std::uint64_t first) {
            played.insert(played.end(), s, s + count);
            for (std::size_t i = 0; i < count; ++i)
                played_times.push_back(times.time_of(first + i));
        };
        lines.output_held_to = [this](Picoseconds t) { held_to.push_back(t); };
        lines.recording_starts = [this] { ++recordings_started; };
        dac.connect(lines);
    }
    void set_divider(std::uint16_t divider, std::uint8_t amplitude = 7) { set_divider_at(divider, 0, amplitude); }
    // The divider has 12 bits: the low eight go to port 2, the upper four to port 3, which shares
    // its byte with the amplitude in bits 5 to 7. Divider 4095 at amplitude 7 is sent as 0xFF and
    // 0xEF.
    void set_divider_at(std::uint16_t divider, Picoseconds at, std::uint8_t amplitude = 7)
    {
        dac.write(2, static_cast<std::uint8_t>(divider & 0xFF), at);
        dac.write(3, static_cast<std::uint8_t>((divider >> 8) | (amplitude << 5)), at);
    }

    pc::TandyDac dac;
    // Bytes the DMA can still move. The callbacks count it down, and a test refills it to stand
    // for a newly programmed block.
    std::uint32_t room = 0;
    bool dma_to_memory = true;
    bool irq = false;
    std::uint8_t next_input = 0;
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> played;
    std::vector<Picoseconds> played_times;
    std::vector<Picoseconds> held_to;
    int recordings_started = 0;
};

TEST(TandyDac, RatesFollowTheDividerTheMachineKindAndTheCrystal)
{
    struct Case {
        pc::TandyDac::Kind kind;
        double ppm;
        std::uint16_t divider;
        double record_hz, play_hz;
    };
    // Recording divides the crystal by 10 * divider + 13 on kind T, so 31 gives 323, and by 11.5 *
    // divider + 13 on kind S. Playing divides by the divider alone. An error of 100 ppm multiplies
    // both rates by 1.0001.
    const Case cases[] = {
        {pc::TandyDac::Kind::T, 0, 31, 3579545.0 / 323, 3579545.0 / 31},
        {pc::TandyDac::Kind::S, 0, 27, 3579545.0 / (11.5 * 27 + 13), 3579545.0 / 27},
        {pc::TandyDac::Kind::T, 100, 70, 3579545.0 * 1.0001 / 713, 3579545.0 * 1.0001 / 70},
        {pc::TandyDac::Kind::T, 0, 4095, 3579545.0 / 40963, 3579545.0 / 4095},
    };
    for (const Case& c : cases) {
        DacFixture f(c.kind, c.ppm);
        f.set_divider(c.divider);
        EXPECT_EQ(f.dac.divider(), c.divider);
        EXPECT_DOUBLE_EQ(f.dac.record_rate_hz(), c.record_hz);
        EXPECT_DOUBLE_EQ(f.dac.play_rate_hz(), c.play_hz);
    }
}

// The one place that says what an input with nothing connected reads.
TEST(TandyDac, RecordsSilenceWhereNothingIsConnected)
{
    DacFixture f;
    f.dac.connect_input({}, {});
    f.set_divider(31);
    f.room = 10;
    f.dac.write(0, 0x06, 0);
    // With ten bytes of room the next event is the tenth conversion, where the DMA runs out.
    const Picoseconds tc = f.dac.next_event();
    f.dac.run_to(tc);
    EXPECT_EQ(f.written, std::vector<std::uint8_t>(10, 0x80));
    // Port 1 returns the last sample converted, here the middle level as well.
    EXPECT_EQ(f.dac.read(1, tc), 0x80);
}

TEST(TandyDac, TerminalCountSetsTheFlagOnlyWhenArmedAndInterruptsOnlyWhenEnabled)
{
    struct Case {
        std::uint8_t control;  // record mode with DMA, plus bits 3 and 4
        bool flag, irq;
    };
    // Bit 3 arms the flag and bit 4 passes the flag on as an interrupt. With 0x16 the interrupt is
    // enabled, but no flag is ever set, so nothing is raised.
    for (const Case& c : {Case{0x06, false, false}, Case{0x0E, true, false}, Case{0x16, false, false},
                          Case{0x1E, true, true}}) {
        DacFixture f;
        f.set_divider(31);
        f.room = 10;
        f.dac.write(0, c.control, 0);
        const Picoseconds tc = f.dac.next_event();
        f.dac.run_to(tc);
        EXPECT_EQ(f.written.size(), 10u);
        EXPECT_EQ((f.dac.read(0, tc) & 0x08) != 0, c.flag) << int(c.control);
        EXPECT_EQ(f.irq, c.irq) << int(c.control);
    }
}

TEST(TandyDac, ControlReadShowsTheFlagInBit3AndWritingZeroClearsIt)
{
    DacFixture f;
    f.set_divider(31);
    f.room = 4;
    f.dac.write(0, 0x1E, 0);
    // Bit 3 means one thing when written and another when read: written it arms, read it shows
    // whether terminal count has come. A read value written back unchanged therefore disarms the
    // DAC before that point.
    EXPECT_EQ(f.dac.read(0, 0), 0x16);  // armed, but no terminal count yet
    const Picoseconds tc = f.dac.next_event();
    EXPECT_EQ(tc, pc::Cadence(0, f.dac.record_rate_hz()).time_of(4));
    EXPECT_EQ(f.dac.read(0, tc), 0x1E);
    EXPECT_TRUE(f.irq);
    // Writing bit 3 as zero drops both the flag and the interrupt line, which the handler must do
    // before it can wait for the next block.
    f.dac.write(0, 0x16, tc);
    EXPECT_FALSE(f.irq);
    EXPECT_EQ(f.dac.read(0, tc), 0x16);
}

TEST(TandyDac, RecordsSamplesLazilyAndLosesThoseTheDmaCannotTake)
{
    DacFixture f;
    f.set_divider(31);
    f.room = 3;
    f.dac.write(0, 0x06, 0);
    const pc::Cadence samples(0, f.dac.record_rate_hz());
    // Five samples are converted, but there is room for three, so numbers 3 and 4 are lost.
    f.dac.run_to(samples.time_of(5));
    EXPECT_EQ(f.written, (std::vector<std::uint8_t>{0, 1, 2}));
    // New room does not bring the lost samples back. Recording goes on with those of the present
    // time, 5 and 6.
    f.room = 2;
    f.dac.run_to(samples.time_of(7));
    EXPECT_EQ(f.written, (std::vector<std::uint8_t>{0, 1, 2, 5, 6}));
    EXPECT_EQ(f.dac.read(1, samples.time_of(7)), 6);
}

// The input hears of a recording when sampling starts in record mode,
// not when a running recording changes its divider or its other bits.
TEST(TandyDac, TellsTheInputWhenARecordingStarts)
{
    // started is the running total after the step, not whether this step started something.
    struct Step {
        std::uint8_t control;
        int started;
    };
    DacFixture f;
    f.set_divider(31);
    const Step steps[] = {
        {0x16, 1},  // record with DMA: starts
        {0x1E, 1},  // armed: goes on
        {0x12, 1},  // DMA off: stops
        {0x16, 2},  // on again: starts
        {0x17, 2},  // play
        {0x16, 3},  // record after play: starts
        {0x02, 3},  // record mode without DMA: stops
    };
    for (const Step& step : steps) {
        f.dac.write(0, step.control, 0);
        EXPECT_EQ(f.recordings_started, step.started) << int(step.control);
        // Changing the divider in the middle of a recording changes its rate, but it remains the
        // same recording.
        if (step.control == 0x1E) {
            f.set_divider(40);
            EXPECT_EQ(f.recordings_started, step.started) << "a new divider";
        }
    }
}

TEST(TandyDac, PlaysAtThePlayRateScaledByTheAmplitude)
{
    DacFixture f;
    f.dma_to_memory = false;
    f.set_divider(100, 3);
    f.room = 4;
    f.dac.write(0, 0x07, 0);
    // Runs for ten periods with only four bytes to be had, so the list also shows that nothing is
    // played once the DMA is empty.
    f.dac.run_to(pc::Cadence(0, f.dac.play_rate_hz()).time_of(10));
    // 80h +/- 40h at amplitude 3 of 7: +/- 1Bh.
    EXPECT_EQ(f.played, (std::vector<std::uint8_t>{0x65, 0x9B, 0x65, 0x9B}));
}

// Each sample played goes out with the time of its conversion, counted
// from the write that started the DAC or changed its divider; a sample that
// DMA cannot give is not played, and whether it plays, records or is idle
// the output hears how long it has held its level.
TEST(TandyDac, TellsTheOutputWhenEachSampleWasConvertedAndHowLongItHolds)
{
    DacFixture f;
    f.dma_to_memory = false;
    f.set_divider(100);
    f.room = 4;
    f.dac.write(0, 0x07, 1000);
    // The first conversion comes one full period after the control write at 1000 ps, not at the
    // write itself.
    const pc::Cadence first(1000, f.dac.play_rate_hz());
    f.dac.run_to(first.time_of(2));
    // The 5 ps put the change just after a conversion. Counting starts afresh from there, so the
    // next sample comes one new period later.
    const Picoseconds new_divider = first.time_of(2) + 5;
    f.set_divider_at(50, new_divider);
    const pc::Cadence second(new_divider, f.dac.play_rate_hz());
    // Two of the four bytes are left, so the third conversion of the new cadence finds nothing and
    // only the level is held.
    f.dac.run_to(second.time_of(3));
    EXPECT_EQ(f.played_times,
              (std::vector<Picoseconds>{first.time_of(1), first.time_of(2), second.time_of(1), second.time_of(2)}));
    f.dac.write(0, 0x06, second.time_of(4));
    f.dac.run_to(second.time_of(9));
    f.dac.write(0, 0x00, second.time_of(10));
    f.dac.run_to(second.time_of(12));
    EXPECT_EQ(f.played.size(), 4u);
    // The times rise strictly: the two divider writes at new_divider leave one entry, and those at
    // time 0 leave none.
    EXPECT_EQ(f.held_to, (std::vector<Picoseconds>{1000, first.time_of(2), new_divider, second.time_of(3),
                                                   second.time_of(4), second.time_of(9), second.time_of(10),
                                                   second.time_of(12)}));
}

TEST(Keyboard, DeliversOneCodeAtATimeUntilAcknowledged)
{
    pc::Keyboard keyboard;
    std::vector<bool> levels;
    keyboard.on_interrupt([&](bool level) { levels.push_back(level); });
    keyboard.receive(0x1E);
    // The second code arrives while the first is unread and has to wait, so the interrupt line
    // does not rise again here.
    keyboard.receive(0x9E);
    EXPECT_EQ(keyboard.read(0), 0x1E);
    // Setting bit 7 acknowledges the code and drops the line; clearing it again lets the next
    // waiting code raise it. Both writes are needed for each code.
    keyboard.write(1, 0x80);
    keyboard.write(1, 0x00);
    EXPECT_EQ(keyboard.read(0), 0x9E);
    keyboard.write(1, 0x80);
    keyboard.write(1, 0x00);
    EXPECT_FALSE(keyboard.has_codes());
    EXPECT_EQ(levels, (std::vector<bool>{true, false, true, false}));
}

TEST(NotHandled, ModesTheChipsDoNotModelAreLoggedOnceAndThePcsOwnAreNot)
{
    struct Case {
        const char* name;
        std::function<void(pc::Pic8259&, pc::Dma8237&)> writes;
        std::vector<std::string> logged;
    };
    // Builds a whole initialisation from its first and last word. The inner function copies both,
    // as they are gone by the time it runs.
    const auto pic_init = [](std::uint8_t icw1, std::uint8_t icw4) {
        return [=](pc::Pic8259& pic, pc::Dma8237&) {
            pic.write(0, icw1);
            pic.write(1, 0x08);
            pic.write(1, icw4);
        };
    };
    const Case cases[] = {
        {"the PC's initialisation, EOIs and register reads", [&](pc::Pic8259& pic, pc::Dma8237& dma) {
             pic_init(0x13, 0x09)(pic, dma);
             pic.write(0, pc::kEndOfInterrupt);
             // Ends a line that is not in service, which must pass without a log entry too.
             pic.write(0, 0x67);  // specific EOI of IRQ 7
             pic.write(0, 0x0B);
             dma.write(0x08, 0x00);
             dma.write(0x09, 0x01);  // clears the request of channel 1
             dma.write(0x0B, 0x45);
         }, {}},
        {"level-triggered requests", pic_init(0x1B, 0x09), {"interrupt controller level-triggered mode"}},
        {"automatic end of interrupt", pic_init(0x13, 0x0B), {"interrupt controller automatic end of interrupt"}},
        {"rotation on EOI", [](pc::Pic8259& pic, pc::Dma8237&) { pic.write(0, 0xA0); },
         {"interrupt controller rotating priority"}},
        {"set priority", [](pc::Pic8259& pic, pc::Dma8237&) { pic.write(0, 0xC3); },
         {"interrupt controller rotating priority"}},
        {"poll", [](pc::Pic8259& pic, pc::Dma8237&) { pic.write(0, 0x0C); }, {"interrupt controller poll command"}},
        {"DMA command", [](pc::Pic8259&, pc::Dma8237& dma) { dma.write(0x08, 0x10); },
         {"DMA command other than the PC's"}},
        {"DMA software request", [](pc::Pic8259&, pc::Dma8237& dma) { dma.write(0x09, 0x05); },
         {"DMA software request"}},
    };
    for (const Case& c : cases) {
        pc::clear_not_handled_log();
        pc::PhysicalMemory memory;
        pc::Pic8259 pic;
        pc::Dma8237 dma(memory);
        // Run twice on the same chips, so a mode logged at every write would show two entries.
        c.writes(pic, dma);
        c.writes(pic, dma);
        EXPECT_EQ(pc::not_handled_log(), c.logged) << c.name;
    }
    // The log is shared beyond this test, so the entries made on purpose are removed.
    pc::clear_not_handled_log();
}

}  // namespace
