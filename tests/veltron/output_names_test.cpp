/*
 * Pins down how output names are derived from an input path and a note's index. A path is first
 * cut to its base name, with last_pos giving the positions of separators as 1-based numbers. From
 * the base, one function makes the name of a single note's file and another makes the names of a
 * whole list of notes in a module. Each test runs a table of inputs against exact strings, and the
 * last test also tries full sets of 16 notes for repeats and length.
 */
#include "veltron/output_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct BaseCase {
    const char* path;
    const char* base;
};

TEST(BaseName, DropsDirectoryAndLastExtension)
{
    // The dot counts only after the last separator, so "..\x.y\NAME" keeps NAME whole. Backslash,
    // slash and drive colon all end the directory part, and a name that is nothing but an
    // extension leaves an empty base.
    const BaseCase cases[] = {
        {"PIANO.snd", "PIANO"},
        {"..\\SOUNDS\\PIANO", "PIANO"},
        {"B:\\SOUNDS\\MY.SONG.SND", "MY.SONG"},
        {"A:DRUMS.SND", "DRUMS"},
        {"sounds/piano.snd", "piano"},
        {"C:\\SND.DIR/bass", "bass"},
        {"..\\x.y\\NAME", "NAME"},
        {"PIANO.", "PIANO"},
        {".snd", ""},
    };
    for (const BaseCase& c : cases)
        EXPECT_EQ(veltron::base_name(c.path), c.base) << c.path;
}

TEST(LastPos, IsOneBasedAndZeroWhenAbsent)
{
    // In A\B\C the backslashes stand at positions 2 and 4, and the last one wins. Zero is free to
    // mean "absent" because positions start at 1.
    EXPECT_EQ(veltron::last_pos('\\', "A\\B\\C"), 4u);
    EXPECT_EQ(veltron::last_pos(':', "PIANO"), 0u);
    EXPECT_EQ(veltron::last_pos('.', "."), 1u);
}

struct NameCase {
    const char* base;
    int index;
    const char* name;
};

TEST(NoteFileName, AppendsOrReplacesTheEighthCharacter)
{
    // Index 1 adds nothing, 2 to 9 add their digit and 10 to 16 add A to G. Only a base of exactly
    // eight characters loses its last one: SYNTHPAD with 11 gives SYNTHPAB, while the nine of
    // SYNTHPADS stay and get the 2 appended.
    const NameCase cases[] = {
        {"PIANO", 1, "PIANO"},       {"PIANO", 2, "PIANO2"},       {"PIANO", 9, "PIANO9"},
        {"PIANO", 10, "PIANOA"},     {"PIANO", 16, "PIANOG"},      {"SYNTHPAD", 1, "SYNTHPAD"},
        {"SYNTHPAD", 2, "SYNTHPA2"}, {"SYNTHPAD", 11, "SYNTHPAB"}, {"SYNTHPADS", 2, "SYNTHPADS2"},
        {"SEVEN77", 16, "SEVEN77G"}, {"", 3, "3"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(veltron::note_file_name(c.base, c.index), c.name) << c.base << " " << c.index;
}

struct ModuleNamesCase {
    const char* what;
    const char* base;
    std::vector<int> indexes;
    std::vector<std::string> names;
};

// A module's instrument names hold 22 characters.
TEST(ModuleSampleNames, KeepTheIndexCharacterAndNeverRepeat)
{
    // Note 1 normally takes the base cut to 22 characters. If that equals the name of another
    // listed note, note 1 gives up its last character: "averyveryverylongsoun2name" is cut to note
    // 2's name, so note 1 becomes "averyveryverylongsoun". With note 2 not in the list there is no
    // clash and the cut name stays.
    const ModuleNamesCase cases[] = {
        {"short base", "PIANO", {1, 2, 16}, {"PIANO", "PIANO2", "PIANOG"}},
        {"base of 21", "averyveryverylongsoun", {1, 2}, {"averyveryverylongsoun", "averyveryverylongsoun2"}},
        {"long base", "averyveryverylongsoundname", {1, 2, 10, 16},
         {"averyveryverylongsound", "averyveryverylongsoun2", "averyveryverylongsounA", "averyveryverylongsounG"}},
        {"long base, its 22nd character note 2's index", "averyveryverylongsoun2name", {1, 2, 3},
         {"averyveryverylongsoun", "averyveryverylongsoun2", "averyveryverylongsoun3"}},
        {"base of 22, its last character note 16's index", "averyveryverylongsounG", {1, 16},
         {"averyveryverylongsoun", "averyveryverylongsounG"}},
        {"long base, its cut ending in an index character", "averyveryverylongsou2dname", {1, 2},
         {"averyveryverylongsou2d", "averyveryverylongsou22"}},
        {"long base, the note with its 22nd character skipped", "averyveryverylongsoun2name", {1, 3},
         {"averyveryverylongsoun2", "averyveryverylongsoun3"}},
        {"base of 8 whose last is note 13's index", "SYNTHPAD", {1, 2, 13}, {"SYNTHPA", "SYNTHPA2", "SYNTHPAD"}},
    };
    for (const ModuleNamesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(veltron::module_sample_names(c.base, c.indexes), c.names);
    }
    std::vector<int> all(16);
    for (int i = 0; i < 16; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    // Three of these bases, once cut to 22 characters or ending at eight, already equal the name
    // of note 2, 10 or 13, and PIANO222 equals its own note 2, so note 1 has to give way.
    for (const char* base : {"averyveryverylongsoundname", "averyveryverylongsoun2name", "averyveryverylongsounAname",
                             "SYNTHPAD", "PIANO222"}) {
        SCOPED_TRACE(base);
        const std::vector<std::string> names = veltron::module_sample_names(base, all);
        // The set drops duplicates, so equal sizes mean that no two notes share a name.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        for (const std::string& name : names)
            EXPECT_LE(name.size(), 22u);
    }
}

}  // namespace
