// The rate search across the whole range of the DAC crystal's error: a
// clock far off makes the search measure hundreds or thousands of dividers,
// and every run still ends with the recorder's own lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "tests/support/program_lines.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// The keys come long after the slowest search, 1 second of machine time
// apart; on the virtual clock the wait for them takes no real time.
const std::map<std::string, std::string> kOffCrystalEnv = {
    {"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}, {"VPC_KEYS", "5000:x;5001:y"}};

ProcessResult murlek(const TempDir& dir, const std::string& rate_switch, const std::string& ppm,
                     const std::string& file = "take")
{
    ProcessOptions options;
    options.args = {rate_switch, file};
    options.cwd = dir.path();
    options.env = kOffCrystalEnv;
    options.env.emplace("VPC_DAC_PPM", ppm);
    return test_support::run_process(MURLEK_BINARY, options);
}

std::string adjusted_lines(long rate)
{
    return "Adjusting sampling rate....\r\nRecording RIFF WAVE file at " + std::to_string(rate) + "Hz.\r\n" +
           test_support::kMurlekPrompts + "Recording complete.\r\n";
}

// The DAC's true rate on a kind T machine at a divider.
double true_rate(double ppm, int divider) { return 3579545.0 * (1 + ppm / 1e6) / (10.0 * divider + 13); }

// Of the dividers the DAC holds, the true rate closest to the request among
// those that fit in 16 bits.
double closest_storable_rate(double ppm, double requested)
{
    double best = 0;
    for (int divider = 1; divider <= 0x0FFF; ++divider) {
        const double rate = true_rate(ppm, divider);
        if (rate < 65535.5 && std::abs(rate - requested) < std::abs(best - requested))
            best = rate;
    }
    return best;
}

TEST(CrystalError, EverySettingOfTheRangeRecordsAtTheClosestRate)
{
    // The range's edges, a tenth and ten times the nominal clock, and
    // values between; the lowest, middle and highest requests.
    const char* const settings[] = {"-900000", "-500000", "0", "1250000", "4000000", "9000000"};
    const int requests[] = {875, 11000, 65535};
    for (const char* ppm : settings) {
        for (const int requested : requests) {
            SCOPED_TRACE(std::string(ppm) + " ppm, /" + std::to_string(requested));
            TempDir dir;
            // Appended rather than joined with +: GCC 12 at -O3 warns of an
            // overlapping copy inside the joined string, a false warning.
            std::string rate_switch = "/";
            rate_switch += std::to_string(requested);
            const ProcessResult r = murlek(dir, rate_switch, ppm);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            const double expected = closest_storable_rate(std::stod(ppm), requested);
            const std::string bytes = dir.read("take.wav");
            std::array<std::uint8_t, wav::kHeaderSize> raw{};
            ASSERT_GE(bytes.size(), raw.size());
            std::copy_n(bytes.begin(), raw.size(), raw.begin());
            const wav::WavHeader header = test_support::decode_wav_header(raw);
            // The measured rate is what the program says and stores.
            EXPECT_EQ(r.out, adjusted_lines(header.sample_rate));
            EXPECT_NEAR(header.sample_rate, expected, expected * 0.005);
            // One second between the keys at the DAC's true rate.
            EXPECT_NEAR(static_cast<double>(header.data_size), expected, expected * 0.005 + 2);
            EXPECT_EQ(header.data_size, bytes.size() - wav::kHeaderSize);
        }
    }
}

// A clock 2.25 times too fast: the search for 875 Hz steps from divider
// 408 to 919, over 500 measurements.
TEST(CrystalError, TheSlowestRateOnAFastClockRecords)
{
    TempDir dir;
    const ProcessResult r = murlek(dir, "/875", "1250000", "ppm");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, adjusted_lines(874));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.exists("ppm.wav"));
}

}  // namespace
