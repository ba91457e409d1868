// Faults of one note skip it with a line of its own; the other notes are
// converted under unchanged names.
#include <filesystem>

#include "tests/veltron/snd_builder.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using snd_builder::Note;
using snd_builder::ramp;
using veltron_test::kBanner;
using veltron_test::lines;

// The cases keep c_str() pointers into these two strings, so the strings must outlive every case
// and stay unchanged.
const std::string kCorrupt = ".snd file corrupt or truncated - note skipped.";
const std::string kSustain = "Invalid sustain region - note skipped.";

// One fault, or one value just inside a limit, with the line that the converter should print for
// it.
struct SkipCase {
    const char* what;
    Note note;
    const char* line;  // nullptr: the note is accepted
    // Set for sustain faults: the linked layout has no sustain region, so there the same note is
    // accepted.
    bool compact_only = false;
};

std::vector<SkipCase> skip_cases()
{
    // Most limits are tested from both sides. Pitches 1 to 63 and 255 pass. The overflow case adds
    // up to 4294967294, which is -2 in 32 signed bits and would slip through a plain comparison
    // with the file size. 131070 bytes are 65535 words, the most that a 16-bit count holds. A
    // sustain end is the last byte's index, so 9 is the highest for ten bytes.
    return {
        {"pitch 0", snd_builder::note(ramp(10)).with_pitch(0), "Note pitch invalid - note skipped."},
        {"pitch 64", snd_builder::note(ramp(10)).with_pitch(64), "Note pitch invalid - note skipped."},
        {"pitch 254", snd_builder::note(ramp(10)).with_pitch(254), "Note pitch invalid - note skipped."},
        {"pitch 255", snd_builder::note(ramp(10)).with_pitch(255), nullptr},
        {"pitch 1", snd_builder::note(ramp(10)).with_pitch(1), nullptr},
        {"pitch 63", snd_builder::note(ramp(10)).with_pitch(63), nullptr},
        {"pitch checked first", snd_builder::note(ramp(10)).with_pitch(0).with_offset(-1), "Note pitch invalid - note skipped."},
        {"negative offset", snd_builder::note(ramp(10)).with_offset(-1), kCorrupt.c_str()},
        {"negative length", snd_builder::note(ramp(10)).with_length(-1), kCorrupt.c_str()},
        {"offset and length overflow", snd_builder::note(ramp(10)).with_offset(0x7FFFFFFF).with_length(0x7FFFFFFF),
         kCorrupt.c_str()},
        {"one byte past the end", snd_builder::note(ramp(10)).with_length(11), kCorrupt.c_str()},
        {"131071 bytes", snd_builder::note(ramp(131071)), "Note too long for .mod sample - note skipped."},
        {"131070 bytes", snd_builder::note(ramp(131070)), nullptr},
        {"no sound data", snd_builder::note(""), "Note contains no sound data - note skipped."},
        {"sustain end at the length", snd_builder::note(ramp(10)).with_sustain(0, 10), kSustain.c_str(), true},
        {"sustain start above end", snd_builder::note(ramp(10)).with_sustain(5, 4), kSustain.c_str(), true},
        {"negative sustain start", snd_builder::note(ramp(10)).with_sustain(-1, 4), kSustain.c_str(), true},
        {"one-byte sustain", snd_builder::note(ramp(10)).with_sustain(9, 9), nullptr},
    };
}

class NoteSkips : public veltron_test::VeltronRun {
protected:
    // The note under test is note 2 of two, and its data ends the file, so
    // that "past the end" means it; note 1 is always good.
    void check(const SkipCase& c, bool compact)
    {
        snd_builder::File file;
        file.notes.push_back(snd_builder::note(ramp(6)).with_pitch(40));
        file.notes.push_back(c.note);
        // All cases of a test share one directory, so IN2 files from an accepted note would
        // otherwise make a later skipped one look converted. Removing a file that does not exist
        // is no error.
        for (const char* name : {"IN.sam", "IN.not", "IN2.sam", "IN2.not"})
            std::filesystem::remove(dir.file(name));
        dir.write("IN.SND", compact ? snd_builder::compact(file) : snd_builder::linked(file));
        const auto result = run({"IN.SND"});
        EXPECT_EQ(result.exit_code, 0);

        // A null line means accepted in both layouts; a compact_only fault counts only in the
        // compact one.
        const bool skipped = c.line != nullptr && (compact || !c.compact_only);
        // The skip line belongs to the reading of the note information, so it comes before the
        // sample data line.
        std::vector<std::string> expected{"Reading note information ..."};
        if (skipped)
            expected.push_back(c.line);
        expected.insert(expected.end(), {"Reading sample data ...", "Writing to directory \".\":",
                                         "  Writing file IN.sam ...", "  Writing file IN.not ..."});
        if (!skipped)
            expected.insert(expected.end(), {"  Writing file IN2.sam ...", "  Writing file IN2.not ..."});
        expected.push_back("Done.");
        // The whole output is compared, so an extra, missing or misplaced line fails as well.
        EXPECT_EQ(result.out, kBanner + lines(expected));
        // Note 1 has to come through whole whatever happens to note 2: two leading zero bytes and
        // its six data bytes.
        EXPECT_EQ(dir.read("IN.sam").size(), 2u + 6u);
        EXPECT_EQ(dir.exists("IN2.sam"), !skipped);
        EXPECT_EQ(dir.exists("IN2.not"), !skipped);
    }
};

TEST_F(NoteSkips, CompactLayout)
{
    // The trace names the case in a failure message, and the EXPECT checks let the remaining cases
    // run after one fails.
    for (const SkipCase& c : skip_cases()) {
        SCOPED_TRACE(c.what);
        check(c, true);
    }
}

TEST_F(NoteSkips, LinkedLayout)
{
    // The same table serves here; check() turns the compact_only cases into accepted notes, so
    // both IN2 files are expected for them.
    for (const SkipCase& c : skip_cases()) {
        SCOPED_TRACE(c.what);
        check(c, false);
    }
}

}  // namespace
