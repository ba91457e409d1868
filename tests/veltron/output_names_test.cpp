#include "veltron/output_names.h"

#include <gtest/gtest.h>

namespace {

struct BaseCase {
    const char* path;
    const char* base;
};

TEST(BaseName, DropsDirectoryAndLastExtension)
{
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
    const NameCase cases[] = {
        {"PIANO", 1, "PIANO"},       {"PIANO", 2, "PIANO2"},       {"PIANO", 9, "PIANO9"},
        {"PIANO", 10, "PIANOA"},     {"PIANO", 16, "PIANOG"},      {"SYNTHPAD", 1, "SYNTHPAD"},
        {"SYNTHPAD", 2, "SYNTHPA2"}, {"SYNTHPAD", 11, "SYNTHPAB"}, {"SYNTHPADS", 2, "SYNTHPADS2"},
        {"SEVEN77", 16, "SEVEN77G"}, {"", 3, "3"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(veltron::note_file_name(c.base, c.index), c.name) << c.base << " " << c.index;
}

}  // namespace
