/*
 * Checks how the recorder turns its command tail into options, and the two helpers that work on
 * the output name. Tails are split into arguments and then parsed with a callback that stands in
 * for machine detection, so no machine is needed. Switches count up to the first argument that is
 * not one; that argument is the name, and the rest is ignored.
 */
#include <gtest/gtest.h>

#include <string>

#include "murlek/options.h"

namespace {

using murlek::MachineKind;
using murlek::OptionsOutcome;

// One command tail and what parsing must make of it. The fields after the outcome are compared for
// OptionsOutcome::ok alone.
struct OptionsCase {
    std::string command_tail;
    OptionsOutcome outcome;
    std::string output_name;
    MachineKind kind;
    bool adjust_rate;
    std::uint16_t rate;
};

// The machine the cases run on reports kind T, so S shows a switch at work
// and T after /S shows the later switch winning.
const OptionsCase kOptionsCases[] = {
    {"", OptionsOutcome::usage, "", MachineKind::T, true, 11000},
    {"   ", OptionsOutcome::usage, "", MachineKind::T, true, 11000},
    {"/N", OptionsOutcome::no_output_file, "", MachineKind::T, true, 11000},
    {"/S /22050", OptionsOutcome::no_output_file, "", MachineKind::T, true, 11000},
    {"song", OptionsOutcome::ok, "song", MachineKind::T, true, 11000},
    {"/S /N /22050 song", OptionsOutcome::ok, "song", MachineKind::S, false, 22050},
    {"song /22050", OptionsOutcome::ok, "song", MachineKind::T, true, 11000},
    {"song /S other", OptionsOutcome::ok, "song", MachineKind::T, true, 11000},
    {"/T /S x", OptionsOutcome::ok, "x", MachineKind::S, true, 11000},
    {"/S /T x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/s x", OptionsOutcome::ok, "x", MachineKind::S, true, 11000},
    {"/s /t x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/n x", OptionsOutcome::ok, "x", MachineKind::T, false, 11000},
    {"/Q /SN /NN x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/874 /900 x", OptionsOutcome::ok, "x", MachineKind::T, true, 900},
    {"/875 x", OptionsOutcome::ok, "x", MachineKind::T, true, 875},
    {"/65535 x", OptionsOutcome::ok, "x", MachineKind::T, true, 65535},
    {"/65536 x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/abc x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/99 x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/$2B11 x", OptionsOutcome::ok, "x", MachineKind::T, true, 11025},
    {"/$2b11 x", OptionsOutcome::ok, "x", MachineKind::T, true, 11025},
    {"/+8000 x", OptionsOutcome::ok, "x", MachineKind::T, true, 8000},
    {"/-8000 /00000000000008000 x", OptionsOutcome::ok, "x", MachineKind::T, true, 8000},
    {"/8000Hz /$ /+ /4294975296 x", OptionsOutcome::ok, "x", MachineKind::T, true, 11000},
    {"/22050 /8000 x", OptionsOutcome::ok, "x", MachineKind::T, true, 22050},
    {"/N /8000 /S x", OptionsOutcome::ok, "x", MachineKind::S, false, 8000},
    {"/ x", OptionsOutcome::ok, "/", MachineKind::T, true, 11000},
};

// Among kind switches the last wins, but among rates the first valid one does: /22050 /8000 gives
// 22050, while /874 /900 gives 900 because 874 is below the lowest rate, 875. A $ marks
// hexadecimal, so $2B11 is 11025. 4294975296 is 2^32 + 8000 and must be refused, not cut down to
// 8000. A lone / is taken as the file name.
TEST(ReadOptions, SwitchesBeforeTheFileNameSetKindAdjustmentAndRate)
{
    for (const OptionsCase& c : kOptionsCases) {
        SCOPED_TRACE(c.command_tail);
        murlek::RecorderOptions options;
        const OptionsOutcome outcome = murlek::parse_options(murlek::split_arguments(c.command_tail), options,
                                                             [] { return MachineKind::T; });
        ASSERT_EQ(outcome, c.outcome);
        // Without a file name the rest of the row is not compared: the row for /S /22050 lists T
        // and 11000, which says nothing about the options left behind.
        if (outcome != OptionsOutcome::ok)
            continue;
        EXPECT_EQ(options.output_name, c.output_name);
        EXPECT_EQ(options.machine_kind, c.kind);
        EXPECT_EQ(options.adjust_rate, c.adjust_rate);
        EXPECT_EQ(options.rate, c.rate);
    }
}

TEST(ReadOptions, DetectsTheMachineOnlyWithoutAKindSwitch)
{
    // Returns how often detection ran and the kind that resulted. The callback answers S, so a T
    // in the result must come from a switch.
    const auto detections_for = [](const std::string& tail) {
        murlek::RecorderOptions options;
        int detections = 0;
        murlek::parse_options(murlek::split_arguments(tail), options, [&] {
            ++detections;
            return MachineKind::S;
        });
        return std::pair{detections, options.machine_kind};
    };
    EXPECT_EQ(detections_for("/N x"), std::pair(1, MachineKind::S));
    EXPECT_EQ(detections_for("/T x"), std::pair(0, MachineKind::T));
    // The /T stands after the name and is not read, so detection still runs.
    EXPECT_EQ(detections_for("x /T"), std::pair(1, MachineKind::S));
}

TEST(ReadOptions, KeepsAtMost255CharactersOfTheName)
{
    murlek::RecorderOptions options;
    const std::string long_name(300, 'a');
    // Passes the argument directly, without split_arguments, so the limit seen is that of
    // parse_options.
    murlek::parse_options({long_name}, options, [] { return MachineKind::T; });
    EXPECT_EQ(options.output_name, std::string(255, 'a'));
}

TEST(DriveOf, ReadsALeadingDriveLetter)
{
    // Drives count from 1 for A, in either case, and 0 means that none is named. The colon must be
    // the second character, after a letter: cc:x and :c:x name no drive.
    const std::pair<std::string, int> cases[] = {
        {"c:take1", 3}, {"C:take1", 3}, {"a:x", 1}, {"A:", 1},  {"d:\\old.dir\\take1", 4},
        {"take1", 0},   {"c", 0},       {"", 0},    {":c:x", 0}, {"cc:x", 0},
        {"z:x", 26},
    };
    for (const auto& [name, drive] : cases)
        EXPECT_EQ(murlek::drive_of(name), drive) << name;
}

TEST(AddDefaultExtension, AppendsWavOnlyToANameWithoutADot)
{
    // A dot anywhere counts, even in a folder's name or at the end. The result is held to 255
    // characters: 253 leave room for .w, and 255 for nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"song", "song.wav"},
        {"c:take1", "c:take1.wav"},
        {"song.raw", "song.raw"},
        {"d:\\old.dir\\take1", "d:\\old.dir\\take1"},
        {"take.", "take."},
        {std::string(253, 'a'), std::string(253, 'a') + ".w"},
        {std::string(255, 'a'), std::string(255, 'a')},
    };
    // Copies each pair, since add_default_extension changes the name in place.
    for (auto [name, expected] : cases) {
        murlek::add_default_extension(name);
        EXPECT_EQ(name, expected);
    }
}

}  // namespace
