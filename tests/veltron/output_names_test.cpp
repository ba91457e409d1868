/*
 * Tests how an input path and a note's index become output names. The directory and extension come
 * off a path first, then an index character makes a file name for each note, and a module's names
 * are made for a whole list of notes at once under a length limit. Tables pin exact results, and
 * sweeps over many bases and all sixteen indexes check that no two notes get the same name. The
 * file-name sweep ignores case, while the module sweep compares names exactly.
 */
#include "veltron/output_names.h"

#include <gtest/gtest.h>

#include <cctype>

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
    // Backslash, slash and a drive's colon each end the directory part, even mixed in one path.
    // Only a dot after the last of them starts an extension: the dots in SND.DIR and x.y leave
    // "bass" and "NAME" whole, and MY.SONG.SND loses just its last part.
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

// Indexes count from one. Note 1 takes the base unchanged, notes 2 to 9 take their digit, and
// notes 10 to 16 the letters A to G.
struct NameCase {
    const char* base;
    int index;
    const char* name;
};

TEST(NoteFileName, AppendsOrReplacesTheEighthCharacter)
{
    // Replacement is for bases of exactly eight characters; shorter and longer ones get the
    // character appended. So SYNTHPAD gives SYNTHPA2, but the nine of SYNTHPADS give SYNTHPADS2.
    const NameCase cases[] = {
        {"PIANO", 1, "PIANO"},       {"PIANO", 2, "PIANO2"},       {"PIANO", 9, "PIANO9"},
        {"PIANO", 10, "PIANOA"},     {"PIANO", 16, "PIANOG"},      {"SYNTHPAD", 1, "SYNTHPAD"},
        {"SYNTHPAD", 2, "SYNTHPA2"}, {"SYNTHPAD", 11, "SYNTHPAB"}, {"SYNTHPADS", 2, "SYNTHPADS2"},
        {"SEVEN77", 16, "SEVEN77G"}, {"", 3, "3"},
        // An 8th character that is the note's index character, in either
        // case, would give note 1's name: the character is appended.
        {"SYNTHPAD", 13, "SYNTHPADD"}, {"SYNTHPAD", 14, "SYNTHPAE"}, {"synthpad", 13, "synthpadD"},
        {"synthpad", 2, "synthpa2"},   {"PIANO222", 2, "PIANO2222"}, {"PIANO222", 3, "PIANO223"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(veltron::note_file_name(c.base, c.index), c.name) << c.base << " " << c.index;
}

std::string upper(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, which a signed char can hold,
    // hence the cast to unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// DOS names are alike whatever their case, so the names of one run's notes
// must differ in more than case, for every base and every note count.
TEST(NoteFileName, NoTwoNotesOfARunShareANameWhateverTheCase)
{
    std::vector<std::string> bases = {"",         "P",        "PIANO",     "SEVEN77",   "SYNTHPA",
                                      "SYNTHPAD", "synthpad", "SynthPaD",  "PIANO222",  "SYNTHPADS",
                                      "synthpadd", "averyveryverylongsoundname"};
    // Every 8-character base whose last character is an index character, in
    // either case, and one that ends in another letter.
    for (const char last : std::string("23456789ABCDEFGabcdefgHz"))
        bases.push_back(std::string("SYNTHPA") + last);
    for (const std::string& base : bases) {
        for (int count = 1; count <= 16; ++count) {
            // The set starts empty for each base and count, since names need to differ only within
            // one run.
            std::set<std::string> seen;
            for (int index = 1; index <= count; ++index) {
                const std::string name = veltron::note_file_name(base, index);
                EXPECT_TRUE(seen.insert(upper(name)).second)
                    << "base " << base << ", " << count << " notes: note " << index << " is named " << name
                    << " as an earlier note";
            }
        }
    }
}

// names[i] is the name expected for the note indexes[i]; the indexes may have gaps, as when a note
// is skipped.
struct ModuleNamesCase {
    const char* what;
    const char* base;
    std::vector<int> indexes;
    std::vector<std::string> names;
};

// A module's instrument names hold 22 characters.
TEST(ModuleSampleNames, KeepTheIndexCharacterAndNeverRepeat)
{
    // A name over 22 characters loses the end of its base, not its index character: note 2 keeps
    // 21 characters of the base and adds 2. Note 1 normally keeps 22, but gives up the last when
    // that would repeat another listed note's name. With "averyveryverylongsoun2name" it drops to
    // 21 characters if note 2 is listed, and keeps all 22 if only note 3 is.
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
        {"base of 8 whose last is note 13's index", "SYNTHPAD", {1, 2, 13}, {"SYNTHPAD", "SYNTHPA2", "SYNTHPADD"}},
    };
    for (const ModuleNamesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(veltron::module_sample_names(c.base, c.indexes), c.names);
    }
    std::vector<int> all(16);
    for (int i = 0; i < 16; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    // The three long bases have d, 2 and A as their 22nd character, where note 1's cut can meet
    // another note's index character.
    for (const char* base : {"averyveryverylongsoundname", "averyveryverylongsoun2name", "averyveryverylongsounAname",
                             "SYNTHPAD", "PIANO222"}) {
        SCOPED_TRACE(base);
        const std::vector<std::string> names = veltron::module_sample_names(base, all);
        // A set drops duplicates, so it is smaller than the list if any name repeats.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        for (const std::string& name : names)
            EXPECT_LE(name.size(), 22u);
    }
}

}  // namespace
