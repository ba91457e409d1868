// The cadence of repeating events: every event's time against exact
// rational arithmetic, counting events by a time and walking from event to
// event against timing them. The machine's clock over a host's time of the
// test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pc/clock.h"

namespace {

using pc::Cadence;
using pc::Picoseconds;

__extension__ typedef unsigned __int128 U128;

// ceil(k * 10^12 / rate) for the rate exactly as the double holds it
// (mantissa * 2^exponent with a whole mantissa), in 128-bit integers.
Picoseconds exact_offset(double rate_hz, std::uint64_t k)
{
    int exponent = 0;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(rate_hz, &exponent), 53));
    exponent -= 53;
    U128 numerator = static_cast<U128>(k) * 1'000'000'000'000u;
    U128 denominator = mantissa;
    if (exponent < 0)
        numerator <<= -exponent;
    else
        denominator <<= exponent;
    return static_cast<Picoseconds>((numerator + denominator - 1) / denominator);
}

// The rates of the machine: the timer at its slowest and its fastest, the
// DAC recording and playing on both machine kinds, a crystal error, and a
// rate whose periods fall on whole picoseconds.
constexpr double kRates[] = {
    1193182.0 / 65536, 1193182.0 / 1, 1193182.0 / 11932,
    3579545.0 / (10 * 4 + 13), 3579545.0 / (11.5 * 4 + 13), 3579545.0 / (10 * 4095 + 13),
    3579545.0 / 713, 3579545.0 * (1 + 250 / 1e6) / 163, 1e6, 44100, 1,
};

TEST(Cadence, EveryTimeIsTheExactPeriodMultipleRoundedUp)
{
    const std::uint64_t counts[] = {0, 1, 2, 3, 7, 1000, 65535, 65536, 123456789, 1'000'000'007, 4'000'000'000};
    for (const double rate : kRates) {
        const Cadence cadence(12345, rate);
        for (const std::uint64_t k : counts) {
            if (static_cast<double>(k) / rate > 9e6)
                continue;  // past what 64 bits of picoseconds hold (about 106 days)
            EXPECT_EQ(cadence.time_of(k), 12345 + exact_offset(rate, k)) << "rate " << rate << " event " << k;
        }
    }
}

TEST(Cadence, CountingByATimeAgreesWithTheTimeOfEachEvent)
{
    for (const double rate : kRates) {
        const Cadence cadence(5'000'000, rate);
        EXPECT_EQ(cadence.count_by(4'999'999), 0u) << rate;
        EXPECT_EQ(cadence.count_by(5'000'000), 0u) << rate;
        for (const std::uint64_t k : {1ull, 2ull, 999ull, 86'400ull, 250'000'000ull}) {
            if (static_cast<double>(k) / rate > 9e6)
                continue;
            const Picoseconds at = cadence.time_of(k);
            EXPECT_EQ(cadence.count_by(at), k) << "rate " << rate << " event " << k;
            EXPECT_EQ(cadence.count_by(at - 1), k - 1) << "rate " << rate << " event " << k;
        }
    }
}

// Across the carries of the fraction, from the first event and from far in.
TEST(Cadence, WalkingGivesTheTimeOfEachEvent)
{
    for (const double rate : kRates) {
        const Cadence cadence(12345, rate);
        for (const std::uint64_t first : {0ull, 1ull, 987'654'321ull}) {
            if (static_cast<double>(first + 5000) / rate > 9e6)
                continue;
            Cadence::Walk walk(cadence, first);
            for (std::uint64_t k = first; k < first + 5000; ++k, walk.next())
                ASSERT_EQ(walk.time(), cadence.time_of(k)) << "rate " << rate << " event " << k;
        }
    }
}

// A host whose time moves only when it sleeps, to where the sleep was
// asked to end, and which notes every sleep.
class SteppedHostTime final : public pc::HostTime {
public:
    struct Sleep {
        std::int64_t until_ns;
        bool keys_wake;
    };

    std::int64_t now_ns() const override { return m_now_ns; }
    void sleep_until(std::int64_t until_ns, bool keys_wake) override
    {
        sleeps.push_back({until_ns, keys_wake});
        if (until_ns != kNoEnd)
            m_now_ns = until_ns;
    }

    void pass(std::int64_t nanoseconds) { m_now_ns += nanoseconds; }

    std::vector<Sleep> sleeps;

private:
    std::int64_t m_now_ns = 5'000'000'000;
};

// Real time runs from the clock's start on the host's time; a wait sleeps
// until the nanosecond the event falls in, or for ever where none comes,
// and not at all for an event already past. The virtual clock asks the host
// nothing.
TEST(MachineClock, RealTimeFollowsTheHostAndSleepsUntilTheEvent)
{
    SteppedHostTime host;
    pc::MachineClock real(pc::MachineClock::Mode::real, host);
    EXPECT_EQ(real.now(), 0);
    host.pass(1500);
    EXPECT_EQ(real.now(), 1'500'000);

    real.wait_until(2'000'000'001, true);
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_EQ(host.sleeps[0].until_ns, 5'000'000'000 + 2'000'001);
    EXPECT_TRUE(host.sleeps[0].keys_wake);
    EXPECT_EQ(real.now(), 2'000'001'000);

    real.wait_until(1'000);
    EXPECT_EQ(host.sleeps.size(), 1u);
    real.wait_until(pc::kNever);
    ASSERT_EQ(host.sleeps.size(), 2u);
    EXPECT_EQ(host.sleeps[1].until_ns, pc::HostTime::kNoEnd);
    EXPECT_FALSE(host.sleeps[1].keys_wake);

    SteppedHostTime untouched;
    pc::MachineClock virtual_clock(pc::MachineClock::Mode::virtual_time, untouched);
    virtual_clock.wait_until(7'000'000);
    EXPECT_EQ(virtual_clock.now(), 7'000'000);
    untouched.pass(1'000'000'000);
    EXPECT_EQ(virtual_clock.now(), 7'000'000);
    EXPECT_TRUE(untouched.sleeps.empty());
}

}  // namespace
