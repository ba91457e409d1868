/*
 * Feeds bytes to an averager over two calls, checking the returned count and the means written
 * from the start of out each time.
 */
#include "platform/sound/rate_multiple.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Groups straddle the reads; means round to nearest with halves up.
TEST(RateMultiple, AveragesGroupsAcrossReads)
{
    sound::GroupAverager averager(3);
    std::vector<std::uint8_t> out(4);
    const std::vector<std::uint8_t> first{10, 11, 13, 0};  // 34/3 = 11.33 -> 11
    // The 0 left over from first joins 0 and 1, so five bytes complete two groups.
    const std::vector<std::uint8_t> second{0, 1, 255, 254, 254};  // 1/3 -> 0; 763/3 = 254.33 -> 254
    EXPECT_EQ(averager.average(first.data(), first.size(), out.data()), 1u);
    EXPECT_EQ(out[0], 11);
    ASSERT_EQ(averager.average(second.data(), second.size(), out.data()), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 254);
    // Three whole numbers never average to an exact half; two can.
    sound::GroupAverager pairs(2);
    const std::vector<std::uint8_t> half{1, 2};  // 1.5 -> 2
    ASSERT_EQ(pairs.average(half.data(), half.size(), out.data()), 1u);
    EXPECT_EQ(out[0], 2);
}

}  // namespace
