// The starting drive and directory are current again at every end: after a
// stop, after Ctrl-C while writing, and after a normal end. Run in process,
// so that the DOS layer's current directory can be looked at afterwards.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/rtl/run_time.h"
#include "platform/run/session.h"
#include "tests/support/session_streams.h"
#include "tests/support/temp_dir.h"
#include "tests/veltron/snd_builder.h"
#include "veltron/main_sequence.h"

namespace {

class DirectoryRestore : public testing::Test {
protected:
    void SetUp() override
    {
        snd_builder::File file;
        file.notes.push_back(snd_builder::note(snd_builder::ramp(100)));
        file.notes.push_back(snd_builder::note(snd_builder::ramp(100)));
        dir.write("IN.SND", snd_builder::compact(file));
        settings.drive_folders[3] = dir.path();  // D:
    }

    // Runs the converter to its end, exit chain included, and gives the
    // exit code.
    int convert(const std::string& command_tail)
    {
        dos::ProgramEnd outcome;
        try {
            veltron::program_main(command_tail);
        } catch (const dos::ProgramEnd& end) {
            outcome = end;
        }
        return rtl::current().exit_chain.run(outcome).exit_code;
    }

    test_support::TempDir dir;
    const test_support::SessionStreams console{dir};
    config::Settings settings;
};

TEST_F(DirectoryRestore, AfterAnInvalidOutputDirectory)
{
    run::Session session(settings, console.streams());
    const std::string start = dos::current_directory();
    EXPECT_EQ(convert(dir.file("IN.SND") + " D:\\missing"), 0);
    EXPECT_NE(console.output().find("Invalid sample directory:"), std::string::npos);
    EXPECT_EQ(dos::current_directory(), start);
}

TEST_F(DirectoryRestore, AfterNormalEndOnAnotherDrive)
{
    run::Session session(settings, console.streams());
    const std::string start = dos::current_directory();
    EXPECT_EQ(convert(dir.file("IN.SND") + " D:\\"), 0);
    EXPECT_NE(console.output().find("Done."), std::string::npos);
    EXPECT_EQ(dos::current_directory(), start);
    EXPECT_TRUE(dir.exists("IN2.not"));
}

TEST_F(DirectoryRestore, AfterCtrlCWhileWriting)
{
    run::Session session(settings, console.streams());
    // Ctrl-C arrives as the first sample file is announced; the next DOS
    // call hands it to DOS's break handler.
    session.dos.standard_output().before_write().listen([](std::string_view text) {
        if (text.find("Writing file IN.sam") != std::string_view::npos)
            dos::request_break();
    });
    const std::string start = dos::current_directory();
    EXPECT_EQ(convert(dir.file("IN.SND") + " D:\\"), dos::kBreakExitCode);
    EXPECT_EQ(dos::current_directory(), start);
    EXPECT_EQ(console.output().find("IN.not"), std::string::npos);
    EXPECT_EQ(console.output().find("Done."), std::string::npos);
}

}  // namespace
