// The live status line: its text, how often it is shown, and that the
// program's own output always finds it cleared.
#include "platform/run/live_meter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LevelMeter, LevelsAsBarAndDbfs)
{
    const struct {
        int level;
        const char* dbfs;
        int filled_cells;
    } cases[] = {
        {128, "0.0 dBFS", 24}, {64, "-6.0 dBFS", 21}, {1, "-42.1 dBFS", 3}, {0, "-inf dBFS", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sound::level_dbfs(c.level), c.dbfs) << c.level;
        const std::string bar = sound::level_bar(c.level);
        std::string expected(26, '-');
        expected.front() = '[';
        expected.back() = ']';
        expected.replace(1, static_cast<std::size_t>(c.filled_cells), static_cast<std::size_t>(c.filled_cells), '#');
        EXPECT_EQ(bar, expected) << c.level;
    }
}

TEST(LevelMeter, PeakIsTheLargestDistanceFromSilenceSinceLastTaken)
{
    sound::PeakLevel peak;
    const std::uint8_t samples[] = {0x80, 0x90, 0x7F, 0x00};
    peak.add(samples, 3);
    EXPECT_EQ(peak.take(), 16);
    EXPECT_EQ(peak.take(), 0);
    peak.add(samples + 3, 1);
    EXPECT_EQ(peak.take(), 128);
}

TEST(LevelMeter, StatusTexts)
{
    EXPECT_EQ(sound::elapsed_text(0.99), "0:00");
    EXPECT_EQ(sound::elapsed_text(754.2), "12:34");
    EXPECT_EQ(sound::recording_status(65.5, 720896, 64),
              "1:05  720896 bytes  [#####################---]  -6.0 dBFS");
    EXPECT_EQ(sound::transfer_status({true, 713, 5020.41, 1.2, 0.4, 1.1}, 0),
              "play 713  5020.4 Hz  0:01   40%  2 s left  [----------------]  -inf dBFS");
    // The longest transfer (65526 bytes at the slowest rate) still fits a
    // row of 80 columns.
    const std::string longest = sound::transfer_status({false, 4095, 87.38, 750, 0.001, 749.2}, 1);
    EXPECT_EQ(longest, "record 4095  87.4 Hz  12:30    0%  750 s left  [##--------------]  -42.1 dBFS");
    EXPECT_LT(longest.size(), 80u);
}

// A display that records what it was asked to do.
struct Screen {
    std::vector<std::string> events;
    run::LiveMeter::Display display()
    {
        return {[this](const std::string& text) { events.push_back(text); }, [this] { events.push_back("clear"); }};
    }
};

const std::vector<std::uint8_t> kSamples(1000, 0xC0);  // level 64

TEST(LiveMeter, ShowsFiveTimesASecondOfSamplesWithTheBytesStored)
{
    Screen screen;
    run::LiveMeter meter(screen.display(), nullptr);
    // 1.1 s at 1000 Hz in pieces of 50 ms, as the DAC hands them over.
    for (int piece = 0; piece < 22; ++piece) {
        meter.samples(kSamples.data(), 50, 1000);
        if (piece == 10)
            meter.stored(32768);
    }
    ASSERT_EQ(screen.events.size(), 5u);
    EXPECT_EQ(screen.events[0].substr(0, 15), "0:00  0 bytes  ");
    EXPECT_EQ(screen.events[4].substr(0, 19), "0:01  32768 bytes  ");
    EXPECT_NE(screen.events[4].find("-6.0 dBFS"), std::string::npos);
}

// The program's output clears the status once; the next samples begin a
// new run from 0:00 and 0 bytes. A meter that showed nothing clears nothing.
TEST(LiveMeter, ClearsBeforeTheProgramsOutputAndStartsAgain)
{
    Screen screen;
    {
        run::LiveMeter meter(screen.display(), nullptr);
        meter.clear();
        EXPECT_TRUE(screen.events.empty());
        meter.stored(44);  // before the run: not counted
        meter.samples(kSamples.data(), 100, 1000);
        meter.stored(500);
        meter.samples(kSamples.data(), 900, 1000);
        meter.clear();
        meter.clear();
        meter.samples(kSamples.data(), 250, 1000);
    }
    ASSERT_EQ(screen.events.size(), 4u);
    EXPECT_EQ(screen.events[0].substr(0, 17), "0:01  500 bytes  ");
    EXPECT_EQ(screen.events[1], "clear");
    EXPECT_EQ(screen.events[2].substr(0, 15), "0:00  0 bytes  ");
    EXPECT_EQ(screen.events[3], "clear");  // the meter's end
}

TEST(LiveMeter, TransferOfKnownLengthShowsProgressAndTimeLeft)
{
    Screen screen;
    run::LiveMeter meter(screen.display(), [] { return run::LiveMeter::Transfer{4000, false, 70}; });
    meter.samples(kSamples.data(), 1000, 1000);
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].substr(0, 47), "record 70  1000.0 Hz  0:01   25%  3 s left  [##");
}

}  // namespace
