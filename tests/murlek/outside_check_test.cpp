#include <gtest/gtest.h>

#include <string>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

std::string record_tone(const TempDir& dir, const std::vector<std::string>& switches)
{
    ProcessOptions options;
    options.args = switches;
    options.args.push_back("tone");
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_KEYS", "3:x;9:y"}};
    const ProcessResult r = test_support::run_process(MURLEK_BINARY, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return dir.file("tone.wav");
}

TEST(MurlekOutsideCheck, SoxAndLibsndfileReadTheRecording)
{
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("sndfile-info");
    TempDir dir;
    const std::string path = record_tone(dir, {"/N", "/22050"});
    ProcessOptions sox;
    sox.args = {"-c", "sox --i \"$0\"", path};
    const ProcessResult info = test_support::run_process("/bin/sh", sox);
    ASSERT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("Channels       : 1"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Sample Rate    : 22050"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("8-bit Unsigned Integer PCM"), std::string::npos) << info.out;
    ProcessOptions sndfile;
    sndfile.args = {"-c", "sndfile-info \"$0\"", path};
    const ProcessResult sf = test_support::run_process("/bin/sh", sndfile);
    ASSERT_EQ(sf.exit_code, 0) << sf.err;
    EXPECT_NE(sf.out.find("Sample Rate : 22050"), std::string::npos) << sf.out;
    EXPECT_NE(sf.out.find("Channels    : 1"), std::string::npos) << sf.out;
    EXPECT_EQ(sf.out.find("rror"), std::string::npos) << sf.out;
}

}  // namespace
