/*
 * Runs the capture engine against a simulated board and checks port writes, flags and DMA
 * addresses. A capture fills two buffers of 8000h bytes in turn; plan_buffer cuts each into one or
 * two blocks for the DMA, and the interrupt at the end of a block leads to the next. Full buffers
 * are reported through CaptureFlags, where the tests play the consuming loop by clearing ready. A
 * key call through interrupt 15h, an overflow or stop_capture ends the sampling.
 */
#include <gtest/gtest.h>

#include <vector>

#include "murlek/capture_engine.h"
#include "tests/murlek/fake_board.h"

namespace {

using murlek::BlockTable;
using murlek::CaptureBlock;
using murlek::CaptureFlags;
using murlek_test::FakeBoard;
using murlek_test::kFakeDacBase;

// Gives the segment the upper bits and keeps the offset below 16, so 0x18001 becomes 1800:0001.
// The segment has 16 bits, so the address must lie below 1 MiB.
pc::FarPtr at(std::uint32_t physical)
{
    return pc::FarPtr{static_cast<std::uint16_t>(physical >> 4), static_cast<std::uint16_t>(physical & 0xF)};
}

TEST(PlanBuffer, SplitsABufferAtIts64KiBBoundary)
{
    struct Case {
        std::uint32_t physical;
        CaptureBlock first, second;
    };
    // Blocks hold offset, page and count minus one. From 0x1C000 there are 0x4000 bytes up to the
    // boundary, giving count 3FFF on page 01, and the other 0x4000 start at offset 0 of page 02.
    // From 0x18001 a single byte is left over, so its count is 0; only an entry that is zero
    // throughout is unused.
    const Case cases[] = {
        {0x10000, {0x0000, 0x01, 0x7FFF}, {0, 0, 0}},
        {0x18000, {0x8000, 0x01, 0x7FFF}, {0, 0, 0}},
        {0x18001, {0x8001, 0x01, 0x7FFE}, {0x0000, 0x02, 0x0000}},
        {0x1C000, {0xC000, 0x01, 0x3FFF}, {0x0000, 0x02, 0x3FFF}},
        {0x8FFF0, {0xFFF0, 0x08, 0x000F}, {0x0000, 0x09, 0x7FEF}},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < 2; ++b) {
            BlockTable table{};
            murlek::plan_buffer(table, b, c.physical);
            EXPECT_EQ(table[2 * b], c.first) << std::hex << c.physical;
            EXPECT_EQ(table[2 * b + 1], c.second) << std::hex << c.physical;
            EXPECT_EQ(table[2 * (1 - b)], CaptureBlock{}) << "the other buffer's entries stay";
        }
    }
}

// Puts recording handlers on vectors 15h and 0Fh before a test starts a capture, so that the
// engine finds them as the previous ones. What it chains to them shows up in passed_on and
// foreign_interrupts.
class CaptureEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_key = pc::install_handler([this](pc::Regs& regs) { passed_on.push_back(regs.ax); });
        pc::machine().set_vector(0x15, previous_key);
        previous_block = pc::install_handler([this](pc::Regs&) { ++foreign_interrupts; });
        pc::machine().set_vector(0x0F, previous_block);
    }
    void start(std::uint32_t buffer0 = 0x18000, std::uint32_t buffer1 = 0x20000)
    {
        murlek::start_capture(31, at(buffer0), at(buffer1), flags);
    }
    void run(std::uint32_t bytes) { board.run(bytes); }
    // Carry goes in set and BX holds a marker, so a cleared carry shows that the engine answered
    // the call, and a changed BX would show that it disturbed the caller's registers.
    pc::Regs call_15h(std::uint16_t ax)
    {
        pc::Regs regs;
        regs.ax = ax;
        regs.bx = 0x1234;
        regs.carry = true;
        pc::int86(0x15, regs);
        return regs;
    }
    bool sampling() const { return (board.dac_control & 0x04) != 0; }

    FakeBoard board;
    CaptureFlags flags;
    pc::FarPtr previous_key, previous_block;
    std::vector<std::uint16_t> passed_on;
    int foreign_interrupts = 0;
};

TEST_F(CaptureEngine, StartProgramsTheFirstBlockThenTheDacThenTheInterruptMask)
{
    board.dac_control = 0xE0;
    const std::size_t first = board.writes.size();
    murlek::start_capture(0x0123, at(0x1C000), at(0x24000), flags);
    // The DMA channel is masked while it is programmed and unmasked last, so no byte can move
    // before everything else is ready. Buffer 0x1C000 gives page 01, count 3FFF and address C000,
    // low bytes first. The DAC's upper bits E0 survive in F6 and FE, the divider 0123h goes out as
    // 23 then 01, and mask B8 becomes 38 to open IRQ 7.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x0A, 0x05}, {0x0B, 0x45}, {0x83, 0x01}, {0x0C, 0xFF}, {0x03, 0xFF}, {0x03, 0x3F}, {0x02, 0x00},
        {0x02, 0xC0}, {kFakeDacBase, 0xF6}, {kFakeDacBase + 2, 0x23}, {kFakeDacBase + 3, 0x01},
        {kFakeDacBase, 0xFE}, {0x21, 0x38}, {0x0A, 0x01},
    };
    EXPECT_EQ(board.writes_from(first), expected);
    EXPECT_TRUE(pc::interrupts_enabled());
}

TEST(CaptureStop, AKeyCountsTheBytesOfTheCurrentBuffer)
{
    struct Case {
        const char* what;
        std::uint32_t buffer0;
        std::uint32_t bytes_before_key;
        int final_buffer;
        std::uint16_t final_count;
    };
    const Case cases[] = {
        {"in the middle of a block", 0x18000, 1000, 0, 1000},
        {"in the second block of a crossing buffer", 0x1C000, 0x4000 + 10, 0, 0x400A},
        {"right after a buffer switch", 0x18000, 0x8000, 1, 0},
        {"in the next buffer 0 round", 0x18000, 0x10000 + 7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBoard fresh;
        CaptureFlags f;
        murlek::start_capture(31, at(c.buffer0), at(0x28000), f);
        // The run pauses at most five bytes into buffer 1 so that ready[0] can be cleared before
        // buffer 1 is full; otherwise the last case would end in overflow. There 0x10007 bytes
        // split into 0x8005 and 0x8002, which leaves 7 in buffer 0.
        fresh.run(std::min<std::uint32_t>(c.bytes_before_key, 0x8000 + 5));
        f.ready[0] = 0;  // the loop wrote buffer 0
        if (c.bytes_before_key > 0x8000 + 5)
            fresh.run(c.bytes_before_key - (0x8000 + 5));
        pc::Regs regs;
        regs.ax = 0x9102;
        regs.carry = true;
        pc::int86(0x15, regs);
        EXPECT_FALSE(regs.carry);
        EXPECT_EQ(regs.ax, 0x9102);
        EXPECT_EQ(f.final[c.final_buffer], 1);
        EXPECT_EQ(f.ready[c.final_buffer], 1);
        EXPECT_EQ(f.final[1 - c.final_buffer], 0);
        // The count covers the whole buffer, not just the current block: 0x4000 bytes in the first
        // block and 10 in the second make 400Ah. Right after a switch it is 0, and the empty
        // buffer is still handed over as final.
        EXPECT_EQ(f.final_count, c.final_count);
        EXPECT_EQ(f.overflow, 0);
        EXPECT_EQ(fresh.dac_control & 0x04, 0) << "sampling stopped";
        EXPECT_TRUE(fresh.dma_masked);
        const std::size_t written = fresh.dma_targets.size();
        fresh.samples(100);
        EXPECT_EQ(fresh.dma_targets.size(), written);
    }
}

TEST_F(CaptureEngine, AKeyAfterTerminalCountBeforeTheInterruptCountsTheWholeBlock)
{
    start();
    run(100);
    // With interrupts off the block fills but its interrupt stays pending, so the key call meets a
    // finished block that the engine has not yet handled. The DMA count has then wrapped to FFFF,
    // and the result must be 8000h, not 0.
    pc::cli();
    board.samples(0x8000 - 100);
    ASSERT_TRUE(board.irq7_pending);
    call_15h(0x9102);
    EXPECT_EQ(flags.final[0], 1);
    EXPECT_EQ(flags.final_count, 0x8000);
    EXPECT_EQ(flags.overflow, 0);
    EXPECT_FALSE(sampling());
    pc::sti();
}

TEST_F(CaptureEngine, OnlyKeyCallsBelowAL80hStopTheCapture)
{
    start();
    run(10);
    const pc::Regs intercept = call_15h(0x4F1E);
    EXPECT_EQ(passed_on, (std::vector<std::uint16_t>{0x4F1E}));
    EXPECT_TRUE(intercept.carry) << "passed on unchanged";
    // AL is FBh here, so the call is answered with carry clear but neither stops the capture nor
    // reaches the previous handler.
    const pc::Regs callout = call_15h(0x91FB);
    EXPECT_FALSE(callout.carry);
    EXPECT_EQ(callout.ax, 0x91FB);
    EXPECT_EQ(callout.bx, 0x1234);
    EXPECT_TRUE(sampling());
    EXPECT_EQ(flags.ready[0], 0);
    EXPECT_EQ(passed_on.size(), 1u);

    call_15h(0x9102);
    EXPECT_FALSE(sampling());
    EXPECT_EQ(flags.final_count, 10);
    // Cleared as the loop would do it, so that a second stop would be visible as ready set again.
    flags.ready[0] = 0;
    const pc::Regs again = call_15h(0x9102);
    EXPECT_FALSE(again.carry);
    EXPECT_EQ(flags.ready[0], 0) << "a second key after the stop changes nothing";
    EXPECT_EQ(passed_on.size(), 1u);
}

TEST_F(CaptureEngine, ABufferFilledWhileTheOtherWaitsEndsInOverflow)
{
    start();
    run(0x8000);
    ASSERT_EQ(flags.ready[0], 1);
    // ready[0] is still set when buffer 1 fills, so there is nowhere to go on. Buffer 1 is handed
    // over whole as the final one, and its interrupt is still acknowledged, hence two ends of
    // interrupt.
    run(0x8000);
    EXPECT_EQ(flags.ready[1], 1);
    EXPECT_EQ(flags.final[1], 1);
    EXPECT_EQ(flags.final[0], 0);
    EXPECT_EQ(flags.final_count, 0x8000);
    EXPECT_EQ(flags.overflow, 1);
    EXPECT_FALSE(sampling());
    EXPECT_TRUE(board.dma_masked);
    EXPECT_EQ(board.dac_control & 0x08, 0) << "not armed again";
    EXPECT_EQ(board.end_of_interrupts, 2);
    const std::size_t written = board.dma_targets.size();
    run(10);
    EXPECT_EQ(board.dma_targets.size(), written);
}

TEST_F(CaptureEngine, AnInterrupt7WhileNotArmedGoesToThePreviousHandler)
{
    start();
    // Raised by hand without a terminal count, so the DAC's control register reads back with bit 3
    // clear. The end of interrupt is left to the previous handler.
    board.irq7_pending = true;
    board.deliver();
    EXPECT_EQ(foreign_interrupts, 1);
    EXPECT_EQ(board.end_of_interrupts, 0);
    EXPECT_TRUE(sampling());
}

TEST_F(CaptureEngine, StopPutsBackVectorsAndMaskAndCanBeRepeated)
{
    start();
    run(10);
    const std::size_t before = board.writes.size();
    murlek::stop_capture();
    const auto first_stop = board.writes_from(before);
    EXPECT_EQ(pc::machine().vector(0x15), previous_key);
    EXPECT_EQ(pc::machine().vector(0x0F), previous_block);
    EXPECT_EQ(board.pic_mask, 0xB8);
    EXPECT_FALSE(sampling());
    const std::size_t between = board.writes.size();
    murlek::stop_capture();
    // The second stop repeats the same port writes and must not put anything but the original
    // vectors and mask in place.
    EXPECT_EQ(board.writes_from(between), first_stop);
    EXPECT_EQ(pc::machine().vector(0x15), previous_key);
    EXPECT_EQ(board.pic_mask, 0xB8);
}

// The entries of the block table that the DMA was given, in order.
std::vector<int> block_order(const FakeBoard& board, std::uint32_t buffer0, std::uint32_t buffer1)
{
    // Plans both buffers afresh and looks up each programmed block in that table: 0 and 1 belong
    // to buffer 0, 2 and 3 to buffer 1. A block that matches no entry gives -1 and fails the
    // comparison.
    BlockTable table{};
    murlek::plan_buffer(table, 0, buffer0);
    murlek::plan_buffer(table, 1, buffer1);
    std::vector<int> order;
    for (const FakeBoard::Programmed& p : board.unmasked) {
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (table[i].page == p.page && table[i].offset == p.address && table[i].count_minus_one == p.count)
                index = i;
        order.push_back(index);
    }
    return order;
}

TEST(CaptureBlocks, FollowTheBuffersAndNeverLeaveThem)
{
    struct Case {
        const char* what;
        std::uint32_t buffer0, buffer1;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"neither crosses, low part 8000h", 0x18000, 0x20000, {0, 2, 0, 2, 0, 2}},
        {"buffer 0 crosses", 0x1C000, 0x24000, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {"buffer 1 crosses", 0x10000, 0x28010, {0, 2, 3, 0, 2, 3}},
        {"both cross", 0x1C000, 0x3F000, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {"low part 8001h: a block of one byte", 0x18001, 0x30000, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBoard board;
        CaptureFlags flags;
        murlek::start_capture(31, at(c.buffer0), at(c.buffer1), flags);
        std::vector<int> ready_order;
        // Each turn fills exactly one buffer and then releases it, so the other is always free at
        // the next switch.
        for (int turn = 0; turn < 5; ++turn) {
            board.run(0x8000);
            for (int b = 0; b < 2; ++b)
                if (flags.ready[b]) {
                    ready_order.push_back(b);
                    flags.ready[b] = 0;
                }
        }
        EXPECT_EQ(ready_order, (std::vector<int>{0, 1, 0, 1, 0}));
        EXPECT_EQ(flags.overflow, 0);
        std::vector<int> order = block_order(board, c.buffer0, c.buffer1);
        // The engine may have programmed more blocks than a case lists, so only the common length
        // is compared. A list that is too short stays short and fails.
        order.resize(std::min(order.size(), c.order.size()));
        EXPECT_EQ(order, c.order);
        for (const std::uint32_t t : board.dma_targets) {
            const bool in0 = t >= c.buffer0 && t < c.buffer0 + 0x8000;
            const bool in1 = t >= c.buffer1 && t < c.buffer1 + 0x8000;
            ASSERT_TRUE(in0 || in1) << std::hex << t;
        }
        // Together with the range check this shows that no byte is lost where one block gives way
        // to the next.
        EXPECT_EQ(board.dma_targets.size(), 5u * 0x8000);
    }
}

}  // namespace
