/*
 * Checks three calculations made before a recording: the divider a formula gives for a sampling
 * rate, the search that measures rates and steps towards the closest one, and the place of the
 * measuring transfer within a DMA page. The search takes the DAC as a callable from divider to
 * measured rate, so tables and plain formulas stand in for the hardware. The callables also log
 * their calls, because the order and number of measurements are checked along with the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "murlek/measure_transfer.h"
#include "murlek/rate_selection.h"

namespace {

using murlek::MachineKind;

TEST(DividerForRate, FollowsTheFormulaForBothKinds)
{
    struct Case {
        std::uint16_t rate;
        std::uint16_t t, s;
    };
    // The result is rounded to the nearest whole divider. For 22050 on kind T, (3579545 / 22050 -
    // 13) / 10 is 14.93 and gives 15; kind S divides by 11.5 in place of 10, gets 12.99 and gives
    // 13.
    const Case cases[] = {{11000, 31, 27}, {875, 408, 355}, {65535, 4, 4}, {22050, 15, 13}, {8000, 43, 38}};
    for (const Case& c : cases) {
        EXPECT_EQ(murlek::divider_for_rate(c.rate, MachineKind::T), c.t) << c.rate;
        EXPECT_EQ(murlek::divider_for_rate(c.rate, MachineKind::S), c.s) << c.rate;
    }
}

// A DAC whose rate at each divider is given; records the dividers measured.
struct TableDac {
    std::map<std::uint16_t, double> rates;
    // Kept in call order and with repeats, because a search that goes back to a divider measures
    // it again, as in {4, 3, 4}.
    std::vector<std::uint16_t> measured;
    double operator()(std::uint16_t divider)
    {
        measured.push_back(divider);
        const auto it = rates.find(divider);
        // A divider missing from the table measures as 0, so an empty table acts as a silent DAC.
        return it == rates.end() ? 0.0 : it->second;
    }
};

// A lower divider means a higher rate, so a search that starts too slow steps down and one that
// starts too fast steps up. With 1000 requested and 900, 980 and 1010 measured at dividers 10, 9
// and 8, it settles on 8: the error of 10 beats the 20 before the crossing.
struct SearchCase {
    const char* what;
    double requested;
    std::uint16_t start;
    std::map<std::uint16_t, double> rates;
    std::uint16_t divider;
    double rate;
    std::vector<std::uint16_t> measured;
};

// Rates of 1024 +- 256 make the two relative errors exactly equal.
const SearchCase kSearchCases[] = {
    {"exact first measurement", 1000, 10, {{10, 1000}}, 10, 1000, {10}},
    {"steps down, closer crossing wins", 1000, 10, {{10, 900}, {9, 980}, {8, 1010}}, 8, 1010, {10, 9, 8}},
    {"steps down, earlier wins when closer", 1000, 10, {{10, 990}, {9, 1020}}, 10, 990, {10, 9}},
    {"steps down onto an exact match", 1000, 10, {{10, 900}, {9, 1000}}, 9, 1000, {10, 9}},
    {"steps down, tie keeps the larger divider", 1024, 10, {{10, 768}, {9, 1280}}, 10, 768, {10, 9}},
    {"steps up, closer crossing wins", 1000, 10, {{10, 1100}, {11, 1050}, {12, 995}}, 12, 995, {10, 11, 12}},
    {"steps up, earlier wins when closer", 1000, 10, {{10, 1100}, {11, 1010}, {12, 950}}, 11, 1010, {10, 11, 12}},
    {"steps up, tie keeps the smaller divider", 1024, 10, {{10, 1280}, {11, 768}}, 10, 1280, {10, 11}},
    {"too high to store steps up without comparing", 65535, 4, {{4, 65535.5}, {5, 60000}}, 5, 60000, {4, 5, 5}},
    {"search ends too high, then steps up", 65000, 4,
     {{4, 64000}, {3, 65600}, {2, 70000}}, 4, 64000, {4, 3, 4}},
    {"crossing at 65535.5 exactly steps up", 65535, 5,
     {{5, 65000}, {4, 65535.5}}, 5, 65000, {5, 4, 5}},
    {"silent DAC stops at divider 1", 11000, 4, {}, 2, 0, {4, 3, 2, 1}},
    {"slow DAC keeps divider 1 when it is closer", 11000, 3, {{3, 5000}, {2, 6000}, {1, 7000}}, 1, 7000,
     {3, 2, 1}},
};

TEST(SearchDivider, SettlesOnTheClosestMeasuredRate)
{
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.what);
        TableDac dac{c.rates, {}};
        const murlek::DividerChoice choice =
            murlek::search_divider(c.requested, c.start, [&](std::uint16_t d) { return dac(d); });
        EXPECT_EQ(choice.divider, c.divider);
        // Comparing doubles exactly works because the search hands back a table value unchanged.
        EXPECT_EQ(choice.measured_rate, c.rate);
        EXPECT_EQ(dac.measured, c.measured);
    }
}

// A crystal so fast that even the DAC's largest divider samples faster than
// asked: the search stops there instead of wrapping round to divider 0.
TEST(SearchDivider, AClockTooFastForEveryDividerEndsAtTheLargest)
{
    struct Case {
        const char* what;
        double requested;
        double clock_hz;
    };
    const Case cases[] = {
        {"above the request", 875, 1e9},
        {"above the request and too high to store", 875, 1e12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint16_t> measured;
        const murlek::DividerChoice choice = murlek::search_divider(c.requested, 4090, [&](std::uint16_t d) {
            measured.push_back(d);
            return c.clock_hz / d;
        });
        EXPECT_EQ(choice.divider, murlek::kLargestDivider);
        EXPECT_EQ(choice.measured_rate, c.clock_hz / murlek::kLargestDivider);
        EXPECT_EQ(measured.back(), murlek::kLargestDivider);
        // The start at 4090 is close to the largest divider, so a handful of calls is enough; a
        // search that ran past the end would exceed this bound.
        EXPECT_LE(measured.size(), 8u);
    }
}

TEST(TransferPlace, KeepsTheMeasuringTransferInsideTheBufferAndItsPage)
{
    struct Case {
        std::uint32_t physical;
        std::uint8_t page;
        std::uint16_t offset;
        std::uint16_t room;
    };
    // A DMA transfer cannot carry into the page register, so it must stay within one 64 KB page,
    // and the larger part of a divided buffer is used. From 0x28010, page 2 has 0x7FF0 bytes left,
    // while page 3 holds 0x800F, up to 0x28010 + 0xFFFF.
    const Case cases[] = {
        {0x20000, 0x02, 0x0000, 0xFFFF},  // whole buffer in one page
        {0x20010, 0x02, 0x0010, 0xFFF0},  // up to the page's end
        {0x28000, 0x02, 0x8000, 0x8000},
        {0x28010, 0x03, 0x0000, 0x800F},  // from the next page's start
        {0x2FFF0, 0x03, 0x0000, 0xFFEF},
    };
    for (const Case& c : cases) {
        const murlek::TransferPlace place = murlek::transfer_place(c.physical);
        EXPECT_EQ(place.page, c.page) << std::hex << c.physical;
        EXPECT_EQ(place.offset, c.offset) << std::hex << c.physical;
        EXPECT_EQ(place.room_bytes, c.room) << std::hex << c.physical;
        const std::uint32_t start = (static_cast<std::uint32_t>(place.page) << 16) + place.offset;
        EXPECT_GE(start, c.physical);
        EXPECT_LE(start + place.room_bytes, c.physical + murlek::kMeasureBufferBytes);
        EXPECT_LE(place.offset + place.room_bytes, 0x10000u);
        // A page boundary leaves at least half of the buffer on one side.
        EXPECT_GE(place.room_bytes, 0x8000);
    }
}

}  // namespace
