// The recorder's own DMA and interrupt capture, played port by port
// against a whole machine: where the DMA wrote which bytes, and when IRQ 7
// came, for buffers that do and do not cross a 64 KiB page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/pc/not_handled.h"
#include "platform/run/session.h"

namespace {

using pc::Picoseconds;

// Half of a 64 KiB page, so a buffer crosses at most one page boundary and never needs more than
// two DMA blocks.
constexpr std::uint16_t kBufferBytes = 0x8000;

// The recorder's capture engine, reduced to its port sequence.
class Capture {
public:
    // One programming of DMA channel 1. The count is held as the chip wants it, one less than the
    // number of bytes, so 0x7FFF stands for 0x8000 bytes.
    struct Block {
        std::uint16_t offset = 0;
        std::uint8_t page = 0;
        std::uint16_t count_minus_one = 0;
    };
    // Entries 2b and 2b+1 belong to buffer b, so block_index / 2 gives the buffer. The second
    // entry is used only when the buffer crosses a page.
    std::array<Block, 4> blocks{};
    std::uint16_t block_index = 0;
    // Bytes of the current buffer in blocks that have already ended. The block still running is
    // not in it, so stop_key() adds that part from the DMA count.
    std::uint16_t buffer_fill = 0;
    std::uint16_t dac_base = 0;
    // block_done() and stop_key() set ready[b]; the test clears it once it has looked at the
    // buffer. Both set at the end of a block means the reader was too slow. final_flags[b] marks
    // the buffer that ended the capture.
    std::array<std::uint8_t, 2> ready{}, final_flags{};
    std::uint16_t final_count = 0;
    std::uint8_t overflow = 0;
    std::vector<std::uint16_t> block_order;
    std::vector<Picoseconds> interrupt_times;
    pc::FarPtr saved_0f{}, saved_15{};
    std::uint8_t saved_mask = 0;

    // Splits buffer b at the page end, because the DMA address wraps inside its page. For p =
    // 0x1FFF0, low is 0xFFF0: the first block has count 0x0F (16 bytes) in page 1, the second
    // starts at offset 0 of page 2 with count 0x7FEF (0x7FF0 bytes), together 0x8000.
    void plan(int b, std::uint32_t p)
    {
        const std::uint16_t low = static_cast<std::uint16_t>(p & 0xFFFF);
        const auto page = static_cast<std::uint8_t>(p >> 16);
        blocks[2 * b] = {low, page, 0x7FFF};
        blocks[2 * b + 1] = {};
        // At exactly 0x8000 the buffer ends with the last byte of the page, so it still fits in
        // one block.
        if (low > 0x8000) {
            blocks[2 * b].count_minus_one = static_cast<std::uint16_t>(0xFFFF - low);
            blocks[2 * b + 1] = {0, static_cast<std::uint8_t>(page + 1), static_cast<std::uint16_t>(low - 0x8001)};
        }
    }
    std::uint8_t control() { return pc::inb(dac_base); }
    // Replaces bits 0 to 4 of the control port and writes the upper three back as read.
    void set_low_five(std::uint8_t bits) { pc::outb(dac_base, static_cast<std::uint8_t>((control() & 0xE0) | bits)); }
    // Needs channel 1 masked by the caller and leaves it masked, so that no transfer can run on a
    // half-written address or count.
    void program(const Block& block)
    {
        pc::outb(0x0B, 0x45);
        pc::outb(0x83, block.page);
        // Clears the byte flip-flop so that the next write is taken as a low byte. The four writes
        // after it come in pairs and leave it at low again.
        pc::outb(0x0C, 0xFF);
        pc::outb(0x03, pc::Regs::low(block.count_minus_one));
        pc::outb(0x03, pc::Regs::high(block.count_minus_one));
        pc::outb(0x02, pc::Regs::low(block.offset));
        pc::outb(0x02, pc::Regs::high(block.offset));
    }

    // Brings up the capture with the DMA channel masked from first to last and opened just before
    // interrupts return. The tests read start_time before this call and then compare exact times,
    // so they count on virtual time standing still across these port writes.
    void start(std::uint16_t divider, std::uint32_t buffer0, std::uint32_t buffer1, run::Session& session)
    {
        plan(0, buffer0);
        plan(1, buffer1);
        pc::Regs status;
        status.ax = 0x8100;
        pc::int86(0x1A, status);
        dac_base = status.ax;
        // Both old vectors must be read before they are replaced: the new handlers pass on calls
        // that are not theirs, and stop() puts the vectors back.
        saved_0f = dos::get_vector(0x0F);
        saved_15 = dos::get_vector(0x15);
        dos::set_vector(0x0F, pc::install_handler([this, &session](pc::Regs& r) {
            // The time is taken before any work is done, and also for an interrupt that
            // block_done() passes on to the old handler.
            interrupt_times.push_back(session.board.scheduler().now());
            block_done(r);
        }));
        dos::set_vector(0x15, pc::install_handler([this](pc::Regs& r) { stop_key(r); }));
        pc::cli();
        pc::outb(0x0A, 0x05);
        program(blocks[0]);
        block_order.push_back(0);
        // Selects recording with DMA and the interrupt enabled, but with bit 3 zero, which drops
        // any old terminal count flag. The later 0x1E sets bit 3 and arms the flag once the
        // divider stands.
        set_low_five(0x16);
        pc::outb(static_cast<std::uint16_t>(dac_base + 2), pc::Regs::low(divider));
        pc::outb(static_cast<std::uint16_t>(dac_base + 3), pc::Regs::high(divider));
        set_low_five(0x1E);
        // The whole old mask is kept for stop(). Clearing bit 7 lets IRQ 7 through and leaves the
        // other lines as they were.
        saved_mask = pc::inb(0x21);
        pc::outb(0x21, static_cast<std::uint8_t>(saved_mask & 0x7F));
        pc::outb(0x0A, 0x01);
        pc::sti();
    }

    // The IRQ 7 handler: books the block that ended, picks the next one and restarts the DMA. The
    // order is mask, clear the flag, program, arm, unmask, end of interrupt.
    void block_done(pc::Regs& regs)
    {
        // Bit 3 reads as the DAC's terminal count flag. When it is clear the interrupt came from
        // elsewhere, and the old handler gets it, including the duty to end it.
        if (!(control() & 0x08)) {
            pc::far_call(saved_0f, regs);
            return;
        }
        pc::cli();
        pc::outb(0x0A, 0x05);
        pc::outb(dac_base, static_cast<std::uint8_t>(control() & ~0x08));
        // For a buffer at 0x1FFF0 the sum goes 0 + 0x0F + 1 = 0x10, which asks for the second
        // block, then 0x10 + 0x7FEF + 1 = 0x8000, which ends the buffer.
        buffer_fill = static_cast<std::uint16_t>(buffer_fill + blocks[block_index].count_minus_one + 1);
        if (buffer_fill < 0x8000) {
            ++block_index;
        } else {
            const int b = block_index / 2;
            ready[b] = 1;
            // The other buffer has not been released, so going on would overwrite it. The capture
            // ends here with this buffer full: DMA bit off, channel left masked, nothing
            // programmed again. The interrupt still has to be ended before returning.
            if (ready[1 - b]) {
                final_flags[b] = 1;
                final_count = 0x8000;
                overflow = 1;
                pc::outb(dac_base, static_cast<std::uint8_t>(control() & ~0x04));
                pc::outb(0x20, 0x20);
                return;
            }
            // Goes to the first block of the other buffer: from 0 or 1 to 2, from 2 or 3 to 0.
            block_index = static_cast<std::uint16_t>(2 * (1 - b));
            buffer_fill = 0;
        }
        program(blocks[block_index]);
        block_order.push_back(block_index);
        // The flag was cleared above and the control port reads bit 3 as the flag, not as armed,
        // so the bit has to be set again for the next terminal count to be noticed.
        pc::outb(dac_base, static_cast<std::uint8_t>(control() | 0x08));
        pc::outb(0x0A, 0x01);
        pc::outb(0x20, 0x20);
    }

    // The INT 15h handler. AH = 4Fh goes on to the old handler; an AL of 80h or more, or a DAC
    // whose DMA bit is off, returns with carry clear and changes nothing. Otherwise the capture
    // stops and the partly filled buffer is closed.
    void stop_key(pc::Regs& regs)
    {
        if (regs.ah() == 0x4F) {
            pc::far_call(saved_15, regs);
            return;
        }
        if (regs.al() >= 0x80 || !(control() & 0x04)) {
            regs.carry = false;
            return;
        }
        pc::cli();
        // The DAC stops and the channel is masked before the count is read, so the two bytes of
        // the count belong together.
        pc::outb(dac_base, static_cast<std::uint8_t>(control() & ~0x04));
        pc::outb(0x0A, 0x05);
        pc::outb(0x0C, 0xFF);
        const std::uint8_t lo = pc::inb(0x03);
        const std::uint16_t remaining = static_cast<std::uint16_t>(lo | (pc::inb(0x03) << 8));
        // The difference is taken modulo 65536. After 100 bytes of a 0x7FFF block the chip reads
        // 0x7F9B, giving 0x64. At terminal count it reads 0xFFFF, and 0x7FFF - 0xFFFF wraps to
        // 0x8000, the whole block.
        final_count =
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(blocks[block_index].count_minus_one - remaining) + buffer_fill);
        const int b = block_index / 2;
        final_flags[b] = 1;
        ready[b] = 1;
        pc::sti();
        regs.carry = false;
    }

    // Needs start() to have run, for the port base, the vectors and the mask. It may follow
    // stop_key() or an overflow, since clearing the DMA bit a second time changes nothing.
    void stop()
    {
        pc::cli();
        pc::outb(dac_base, static_cast<std::uint8_t>(control() & ~0x04));
        pc::sti();
        dos::set_vector(0x0F, saved_0f);
        dos::set_vector(0x15, saved_15);
        pc::cli();
        pc::outb(0x21, saved_mask);
        pc::sti();
    }
};

// Input samples that tell their own number: sample n is n modulo 251.
class CaptureTest : public ::testing::Test {
protected:
    std::unique_ptr<run::Session> session;
    // Number of the next sample the DAC will ask for. The period of 251 does not divide the buffer
    // size: buffer 1 begins with 0x8000 % 251 = 138, so data in the wrong buffer shows up.
    std::uint64_t samples_in = 0;
    Capture capture;

    // The log outlives a single test, so entries left by an earlier one would otherwise fail
    // TearDown().
    void SetUp() override { pc::clear_not_handled_log(); }
    // Everything the recorder does is modelled.
    void TearDown() override { EXPECT_TRUE(pc::not_handled_log().empty()); }

    // Must come first in a test, since the other helpers work on the session. memory_start is a
    // segment and decides where the buffers lie: 0x1FFF puts the first one at 0x1FFF0, across a
    // page end.
    void make_session(std::uint16_t memory_start, std::vector<config::ScriptedKeys> keys = {})
    {
        config::Settings settings;
        settings.clock = config::ClockMode::virtual_time;
        settings.memory_start = memory_start;
        settings.keys = std::move(keys);
        session = std::make_unique<run::Session>(settings);
        session->board.set_dac_input([this](std::uint8_t* out, std::size_t count, double) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::uint8_t>(samples_in++ % 251);
        });
    }
    std::uint32_t allocate_buffer()
    {
        return pc::physical_address(dos::allocate(kBufferBytes / 16).value(), 0);
    }
    double rate_hz() const { return session->board.dac()->record_rate_hz(); }
    // Counts conversions from 1, so the sample with input number n - 1 falls at time_of_sample(n).
    // Valid only once start_time is set and the divider is written, because the rate is read from
    // the DAC.
    Picoseconds time_of_sample(std::uint64_t n) const { return pc::Cadence(start_time, rate_hz()).time_of(n); }
    // Also returns on overflow, so that a lost buffer fails the checks after it and does not hang
    // the test.
    void wait_ready(int b)
    {
        while (!capture.ready[b] && !capture.overflow)
            pc::pause();
    }
    // Whether a buffer holds samples first..first+count-1 of the input.
    ::testing::AssertionResult holds(std::uint32_t buffer, std::uint64_t first, std::size_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t expected = static_cast<std::uint8_t>((first + i) % 251);
            if (pc::peek(buffer + i) != expected)
                return ::testing::AssertionFailure() << "byte " << i << " is " << int(pc::peek(buffer + i))
                                                     << ", expected " << int(expected);
        }
        return ::testing::AssertionSuccess();
    }
    Picoseconds start_time = 0;
};

TEST_F(CaptureTest, StartOfCaptureWritesThePortsInTheRecordersOrder)
{
    make_session(0x1000);
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    // Tracing begins after the set-up and the allocations, so the list holds only what start()
    // writes.
    session->machine.trace().start();
    capture.start(31, b0, b1, *session);
    // Buffer 0 is at 0x10000: page 1, offset 0, count 0x7FFF sent low byte first. The DAC answers
    // at base 0xC4, so the divider 31 goes to 0xC6 and 0xC7.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x0A, 0x05}, {0x0B, 0x45}, {0x83, 0x01}, {0x0C, 0xFF}, {0x03, 0xFF}, {0x03, 0x7F}, {0x02, 0x00},
        {0x02, 0x00}, {0xC4, 0x16}, {0xC6, 31},   {0xC7, 0},    {0xC4, 0x1E}, {0x21, 0x3C}, {0x0A, 0x01},
    };
    std::vector<std::pair<std::uint16_t, std::uint8_t>> written;
    for (const pc::TraceEvent& e : session->machine.trace().events()) {
        if (e.kind == pc::TraceEvent::Kind::port_write)
            written.emplace_back(static_cast<std::uint16_t>(e.number), static_cast<std::uint8_t>(e.value));
    }
    EXPECT_EQ(written, expected);
}

TEST_F(CaptureTest, BuffersInsideOnePageFillInTurnWithIrq7AtEachEnd)
{
    make_session(0x1000);
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    start_time = session->board.scheduler().now();
    capture.start(31, b0, b1, *session);
    for (int round = 0; round < 3; ++round) {
        const int b = round % 2;
        wait_ready(b);
        EXPECT_TRUE(holds(b ? b1 : b0, static_cast<std::uint64_t>(round) * kBufferBytes, kBufferBytes));
        // Releases the buffer before the other one is full; left set, the next block end would be
        // an overflow.
        capture.ready[b] = 0;
    }
    capture.stop();
    // Four blocks for three buffers, because the handler starts the next block before the test
    // sees the buffer as ready.
    EXPECT_EQ(capture.block_order, (std::vector<std::uint16_t>{0, 2, 0, 2}));
    ASSERT_GE(capture.interrupt_times.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(capture.interrupt_times[i], time_of_sample((i + 1) * kBufferBytes));
    EXPECT_EQ(capture.overflow, 0);
}

TEST_F(CaptureTest, BuffersAcrossAPageBoundaryAreTwoBlocksEach)
{
    // Buffer 0 at 1FFF0h (low part FFF0h), buffer 1 at 27FF0h (low part 7FF0h).
    make_session(0x1FFF);
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    ASSERT_EQ(b0, 0x1FFF0u);
    start_time = session->board.scheduler().now();
    capture.start(31, b0, b1, *session);
    wait_ready(0);
    EXPECT_TRUE(holds(b0, 0, kBufferBytes));
    capture.ready[0] = 0;
    wait_ready(1);
    EXPECT_TRUE(holds(b1, kBufferBytes, kBufferBytes));
    capture.stop();
    // Buffer 1 covers offsets 7FF0h to FFEFh of its page and stays one block, so index 3 is not
    // used and the order goes from 2 back to 0.
    EXPECT_EQ(capture.block_order, (std::vector<std::uint16_t>{0, 1, 2, 0}));
    // The first block of buffer 0 ends after its 16 bytes up to the page end.
    EXPECT_EQ(capture.interrupt_times[0], time_of_sample(0x10));
    EXPECT_EQ(capture.interrupt_times[1], time_of_sample(kBufferBytes));
    EXPECT_EQ(pc::peek(0x20000), 0x10);  // sample 16 starts the next page
}

TEST_F(CaptureTest, BufferThatIsNotWrittenInTimeEndsInOverflow)
{
    make_session(0x1000);
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    capture.start(31, b0, b1, *session);
    // Nothing clears ready[0], so the end of buffer 1 finds it still set and stops there with
    // buffer 1 as the last one.
    while (!capture.overflow)
        pc::pause();
    capture.stop();
    EXPECT_EQ(capture.final_flags[1], 1);
    EXPECT_EQ(capture.final_count, 0x8000);
    EXPECT_EQ(session->board.dac()->running(), false);
}

TEST_F(CaptureTest, KeyInTheMiddleOfABlockStopsWithTheBytesSoFar)
{
    // At about 11082 samples a second a buffer lasts about 2.96 s, so a key at 4 s falls inside
    // buffer 1.
    make_session(0x1000, {{4.0, config::ScriptedKeys::Kind::text, "x"}});
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    start_time = session->board.scheduler().now();
    capture.start(31, b0, b1, *session);
    wait_ready(0);
    capture.ready[0] = 0;
    wait_ready(1);
    capture.stop();
    ASSERT_EQ(capture.final_flags[1], 1);
    // The samples converted from the start up to the key; what exceeds the first full buffer must
    // be the final count.
    const std::uint64_t by_key = pc::Cadence(start_time, rate_hz()).count_by(pc::seconds_to_picoseconds(4.0));
    EXPECT_EQ(capture.final_count, by_key - kBufferBytes);
    EXPECT_TRUE(holds(b1, kBufferBytes, capture.final_count));
    // Nothing more was written after the stop.
    EXPECT_EQ(pc::peek(b1 + capture.final_count), 0);
}

TEST_F(CaptureTest, KeyAfterTerminalCountBeforeItsInterruptCountsTheWholeBlock)
{
    make_session(0x1000);
    const std::uint32_t b0 = allocate_buffer();
    const std::uint32_t b1 = allocate_buffer();
    start_time = session->board.scheduler().now();
    capture.start(31, b0, b1, *session);
    pc::cli();
    // The block ends while interrupts are off; the key comes before IRQ 7.
    const Picoseconds after_block = time_of_sample(kBufferBytes) + 1000;
    while (session->board.scheduler().now() < after_block)
        pc::pause();
    // INT 15h is called directly, as interrupts are still off and IRQ 7 has not been handled:
    // block_index is still 0 and buffer_fill is 0. The chip's count of 0xFFFF alone must give the
    // full 0x8000.
    pc::Regs key;
    key.ax = 0x9102;
    pc::int86(0x15, key);
    EXPECT_EQ(capture.final_count, kBufferBytes);
    EXPECT_EQ(capture.final_flags[0], 1);
    capture.stop();
}

TEST_F(CaptureTest, MeasurementWindowOfEightTicksCountsTheSamplesOfItsTime)
{
    make_session(0x1000);
    const std::uint32_t buffer = pc::physical_address(dos::allocate(0x1000).value(), 0);
    pc::Regs status;
    status.ax = 0x8100;
    pc::int86(0x1A, status);
    const std::uint16_t base = status.ax;
    pc::cli();
    pc::outb(0x0A, 0x05);
    pc::outb(0x0B, 0x45);
    pc::outb(0x83, static_cast<std::uint8_t>(buffer >> 16));
    pc::outb(0x0C, 0xFF);
    // A count of 0xFFFF covers the full 64 KiB allocated, far more than the window needs, so
    // terminal count does not come into it.
    pc::outb(0x03, 0xFF);
    pc::outb(0x03, 0xFF);
    pc::outb(0x02, static_cast<std::uint8_t>(buffer & 0xFF));
    pc::outb(0x02, static_cast<std::uint8_t>((buffer >> 8) & 0xFF));
    pc::outb(0x43, 0x36);
    pc::outb(0x40, 0x00);
    pc::outb(0x40, 0x00);
    // The second divisor byte restarts the timer period, so the ticks are counted from here.
    const Picoseconds timer_restart = session->board.scheduler().now();
    pc::outb(static_cast<std::uint16_t>(base + 2), 31);
    pc::outb(static_cast<std::uint16_t>(base + 3), 0);
    // The vector of interrupt 8 lies at 4 * 8 = 0x20, offset first, then segment.
    const std::uint16_t old_offset = pc::peek16(0x20);
    const std::uint16_t old_segment = pc::peek16(0x22);
    volatile std::uint8_t ticks = 0;
    // Replaces the tick handler without calling the old one, so it must end the interrupt itself
    // or no further tick would arrive.
    const pc::FarPtr tick = pc::install_handler([&](pc::Regs&) {
        ticks = static_cast<std::uint8_t>(ticks + 1);
        pc::outb(0x20, 0x20);
    });
    pc::poke16(0x20, tick.offset);
    pc::poke16(0x22, tick.segment);
    ticks = 0;
    pc::sti();
    // Waiting for a tick puts the start of the DAC exactly on a tick, here the second after the
    // restart. Eight more then end the window at the tenth.
    while (ticks < 2)
        pc::pause();
    pc::cli();
    pc::outb(0x0A, 0x01);
    pc::outb(base, static_cast<std::uint8_t>((pc::inb(base) & 0xE0) | 0x06));
    const Picoseconds dac_start = session->board.scheduler().now();
    ticks = 0;
    pc::sti();
    while (ticks < 8)
        pc::pause();
    pc::cli();
    pc::outb(base, static_cast<std::uint8_t>(pc::inb(base) & ~0x04));
    pc::poke16(0x20, old_offset);
    pc::poke16(0x22, old_segment);
    pc::outb(0x0C, 0xFF);
    const std::uint8_t lo = pc::inb(0x03);
    // Flipping the bits of the count gives the bytes moved: after 100 of them the chip reads
    // 0xFF9B, which becomes 0x0064.
    const std::uint16_t count = static_cast<std::uint16_t>((lo | (pc::inb(0x03) << 8)) ^ 0xFFFF);
    pc::sti();

    const pc::Cadence tick_times(timer_restart, 1193182.0 / 65536);
    EXPECT_EQ(dac_start, tick_times.time_of(2));
    const std::uint64_t expected = pc::Cadence(dac_start, rate_hz()).count_by(tick_times.time_of(10));
    EXPECT_EQ(count, expected);
    // About 0.44 s at 11082 Hz.
    EXPECT_NEAR(count * 2.275813709, rate_hz(), 20);
    EXPECT_EQ(session->machine.vector(0x08), (pc::FarPtr{old_segment, old_offset}));
}

TEST(RealClockCapture, AHandlerThatRunsLateStillContinuesTheBlockAtItsEvent)
{
    config::Settings settings;
    settings.clock = config::ClockMode::real;
    run::Session session(settings);
    std::uint64_t next = 0;
    session.board.set_dac_input([&](std::uint8_t* out, std::size_t count, double) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(next++ % 251);
    });
    const std::uint32_t first = 0x30000, second = 0x40000;
    // Programs and unmasks a block of 100 bytes. The offset is always sent as 0, so the buffer
    // must begin at the start of a page.
    auto program = [](std::uint32_t buffer) {
        pc::outb(0x0A, 0x05);
        pc::outb(0x0B, 0x45);
        pc::outb(0x83, static_cast<std::uint8_t>(buffer >> 16));
        pc::outb(0x0C, 0xFF);
        pc::outb(0x03, 99);
        pc::outb(0x03, 0);
        pc::outb(0x02, 0);
        pc::outb(0x02, 0);
        pc::outb(0x0A, 0x01);
    };
    volatile int blocks = 0;
    // At 67539 Hz a block lasts about 1.5 ms, and the 20 ms sleep would span some 1350 samples.
    // The second buffer must still begin with sample 100, so the sleep may not count as machine
    // time.
    dos::set_vector(0x0F, pc::install_handler([&](pc::Regs&) {
        // The host runs the handler late; the machine does not notice.
        if (blocks == 0)
            usleep(20000);
        const std::uint8_t control = pc::inb(0xC4);
        pc::outb(0xC4, static_cast<std::uint8_t>(control & ~0x08));
        // Only the first interrupt supplies another block. After the second the channel has
        // nothing left to fill, and the loop below ends.
        if (blocks == 0)
            program(second);
        pc::outb(0xC4, static_cast<std::uint8_t>(control | 0x08));
        blocks = blocks + 1;
        pc::outb(0x20, 0x20);
    }));
    pc::cli();
    program(first);
    pc::outb(0xC6, 4);  // 67539 Hz
    pc::outb(0xC7, 0);
    pc::outb(0xC4, 0x1E);
    pc::outb(0x21, static_cast<std::uint8_t>(pc::inb(0x21) & 0x7F));
    pc::sti();
    while (blocks < 2)
        pc::pause();
    for (std::uint32_t i = 0; i < 100; ++i) {
        ASSERT_EQ(pc::peek(first + i), i % 251) << i;
        ASSERT_EQ(pc::peek(second + i), (100 + i) % 251) << i;
    }
}

}  // namespace
