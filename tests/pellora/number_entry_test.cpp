/*
 * A single table pairs typed lines with the number parse_number should return, where nullopt means
 * that the line is refused.
 */
#include "pellora/number_entry.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* line;
    std::optional<std::int32_t> value;
};

TEST(ParseNumber, ReadsDecimalAndDollarHexWithSignAndLeadingBlanks)
{
    // The limits are those of a signed 32-bit number, tested on both sides. Hex follows them too:
    // $80000000 is refused and does not wrap to a negative value. The lowest value is written as
    // -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    const ParseCase cases[] = {
        {"", std::nullopt},
        {"9", 9},
        {"   9", 9},
        {"9 ", std::nullopt},
        {"9x", std::nullopt},
        {"1 2", std::nullopt},
        {"$9", 9},
        {"$ff", 255},
        {"$FfFf", 65535},
        {"$", std::nullopt},
        {"$g", std::nullopt},
        {"ff", std::nullopt},
        {"+3", 3},
        {"-1", -1},
        {"- 1", std::nullopt},
        {"+", std::nullopt},
        {"-$10", -16},
        {"+-3", std::nullopt},
        {"$+3", std::nullopt},
        {"  ", std::nullopt},
        {"0", 0},
        {"00065526", 65526},
        {"65536", 65536},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", std::nullopt},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(pellora::parse_number(c.line), c.value) << '"' << c.line << '"';
}

}  // namespace
