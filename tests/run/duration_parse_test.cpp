// The times --duration takes: seconds, M:S and H:M:S, each field digits,
// the fields after the first below 60 and a fraction only on the last,
// within 0.1 to 86400 seconds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/run/timed_recording.h"

namespace {

TEST(DurationParse, EachFormGivesItsSecondsAndEveryOtherTextNone)
{
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"90", 90},
        {"2.5", 2.5},
        {"1:30", 90},
        {"0:02", 2},
        {"00:00:01.5", 1.5},
        {"1:0:0", 3600},
        {"2:03:04.25", 7384.25},
        {"90:00", 5400},     // the first field may pass 59
        {"0:0.1", 0.1},      // the shortest
        {"24:00:00", 86400}, // the longest
        {"1440:00", 86400},
        {"0:59.999", 59.999},
        // A field after the first at 60 or more: refused, never carried.
        {"1:75", std::nullopt},
        {"1:60", std::nullopt},
        {"0:60:00", std::nullopt},
        {"0:59.9999:1", std::nullopt},
        // A fraction before the last field, empty fields, a fourth field.
        {"1.5:00", std::nullopt},
        {":30", std::nullopt},
        {"1:", std::nullopt},
        {"1::30", std::nullopt},
        {"1:2:3:4", std::nullopt},
        // Outside the range.
        {"0:0.05", std::nullopt},
        {"0", std::nullopt},
        {"24:00:00.5", std::nullopt},
        {"86401", std::nullopt},
        // Not digits.
        {"", std::nullopt},
        {"1:3O", std::nullopt},
        {"+1:30", std::nullopt},
        {"1: 30", std::nullopt},
        {"1:-30", std::nullopt},
        {"1:30.", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999999999999:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> seconds = run::parse_duration_seconds(c.text);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (c.seconds) {
            EXPECT_DOUBLE_EQ(*seconds, *c.seconds);
        }
    }
}

}  // namespace
