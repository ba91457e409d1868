#include <gtest/gtest.h>

#include <vector>

#include "murlek/measure_transfer.h"
#include "tests/murlek/fake_board.h"

namespace {

using murlek_test::FakeBoard;
using murlek_test::kFakeDacBase;

class MeasureTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands in for the tick handler the measurement finds. Its count tells whether ticks were
        // passed on, its address whether the vector was restored.
        old_tick = pc::install_handler([this](pc::Regs&) { ++old_ticks; });
        pc::machine().set_vector(0x08, old_tick);
    }
    // Keeps the segment alone, so the address must be a multiple of 16.
    murlek::MeasureBuffer buffer_at(std::uint32_t physical) { return {static_cast<std::uint16_t>(physical >> 4)}; }
    void expect_inside(std::uint32_t physical) const
    {
        for (const std::uint32_t t : board.dma_targets)
            ASSERT_TRUE(t >= physical && t < physical + murlek::kMeasureBufferBytes) << std::hex << t;
    }

    FakeBoard board;
    murlek::TickCounter ticks;
    pc::FarPtr old_tick;
    int old_ticks = 0;
};

TEST_F(MeasureTransfer, ProgramsDmaTimerAndDacInOrderAndHandsTheTickBack)
{
    board.dac_control = 0xA0;
    board.samples_per_tick = 1000;
    const murlek::TransferCount count = murlek::measure_transfer(0x0123, buffer_at(0x10000), ticks);
    EXPECT_EQ(count.bytes, 8000);
    EXPECT_FALSE(count.filled_room);
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x0A, 0x05}, {0x0B, 0x45}, {0x83, 0x01}, {0x0C, 0xFF}, {0x03, 0xFE}, {0x03, 0xFF},
        {0x02, 0x00}, {0x02, 0x00}, {0x43, 0x36}, {0x40, 0x00}, {0x40, 0x00},
        {kFakeDacBase + 2, 0x23}, {kFakeDacBase + 3, 0x01},
        {0x20, 0x20}, {0x20, 0x20},
        {0x0A, 0x01}, {kFakeDacBase, 0xA6},
        {0x20, 0x20}, {0x20, 0x20}, {0x20, 0x20}, {0x20, 0x20},
        {0x20, 0x20}, {0x20, 0x20}, {0x20, 0x20}, {0x20, 0x20},
        {kFakeDacBase, 0xA2}, {0x0C, 0xFF},
    };
    EXPECT_EQ(board.writes, expected);
    EXPECT_EQ(old_ticks, 0) << "the ticks of the measurement are not passed on";
    EXPECT_EQ(pc::machine().vector(0x08), old_tick);
    EXPECT_FALSE(board.dma_masked) << "the channel is left unmasked";
    EXPECT_TRUE(pc::interrupts_enabled());
    expect_inside(0x10000);
}

// The counter's handler is placed once for the run: the measurements point
// the tick vector at it and place no handler code of their own, so a search
// over thousands of dividers leaves the code area as it found it.
TEST_F(MeasureTransfer, MeasurementsPlaceNoHandlerCodeOfTheirOwn)
{
    board.samples_per_tick = 1000;
    const pc::FarPtr before = pc::install_handler([](pc::Regs&) {});
    for (int measurement = 0; measurement < 3; ++measurement) {
        EXPECT_EQ(murlek::measure_transfer(4, buffer_at(0x10000), ticks).bytes, 8000);
        EXPECT_EQ(pc::machine().vector(0x08), old_tick);
    }
    const pc::FarPtr after = pc::install_handler([](pc::Regs&) {});
    EXPECT_EQ(after.physical(), before.physical() + 0x10);
    EXPECT_EQ(old_ticks, 0);
}

TEST_F(MeasureTransfer, StaysInsideTheBufferAtRatesThatWouldOutrunIt)
{
    struct Case {
        std::uint32_t buffer;
        std::uint32_t per_tick;
        double rate;
    };
    const Case cases[] = {
        {0x10000, 3000, 3000 * 8 * murlek::kRatePerCountedByte},
        {0x10000, 9000, 9000 * 8 * murlek::kRatePerCountedByte},    // from 4 ticks
        {0x18010, 5000, 5000 * 8 * murlek::kRatePerCountedByte},    // room 800Fh, from 4 ticks
        {0x18010, 20000, 20000 * 8 * murlek::kRatePerCountedByte},  // from 1 tick
    };
    for (const Case& c : cases) {
        FakeBoard fresh;
        fresh.samples_per_tick = c.per_tick;
        murlek::TickCounter fresh_ticks;
        EXPECT_DOUBLE_EQ(murlek::measured_rate(4, buffer_at(c.buffer), fresh_ticks), c.rate) << c.per_tick;
        for (const std::uint32_t t : fresh.dma_targets)
            ASSERT_TRUE(t >= c.buffer && t < c.buffer + murlek::kMeasureBufferBytes) << std::hex << t;
    }
}

TEST_F(MeasureTransfer, ASilentDacMeasuresZero)
{
    board.samples_per_tick = 0;
    board.machine.set_pause_action([this] { board.tick(); });
    EXPECT_EQ(murlek::measured_rate(4, buffer_at(0x10000), ticks), 0.0);
}

}  // namespace
