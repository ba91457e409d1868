// Writes a seed corpus for fuzz_disk_image into the folder given: tiny
// FAT12 volumes with files of several sizes and nested folders, the same
// zipped stored and deflated, and a few that are refused.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tests/support/fat_builder.h"
#include "tests/support/zip_builder.h"

using fat_builder::file;
using fat_builder::folder;

int main(int argc, char** argv)
{
    const std::string sounds =
        fat_builder::Volume({file("PIANO   SND", std::string(300, 'p') + "abc"), file("EMPTY   SND", ""),
                             folder("SOUNDS     ", {file("DRUM    SND", "drum"),
                                                    folder("DEEP       ", {file("X       SND", std::string(129, 'x'))})})})
            .bytes();
    const std::string empty = fat_builder::Volume({}).bytes();
    const std::vector<std::string> seeds = {
        sounds,
        empty,
        zip_builder::archive({zip_builder::stored("DISK.IMG", sounds)}),
        zip_builder::archive({zip_builder::deflated("DISK.IMG", sounds)}),
        zip_builder::archive({zip_builder::stored("A.IMG", empty), zip_builder::stored("B.IMG", empty)}),
        sounds.substr(0, 600),
    };
    return fuzz_files::write_seeds(argc, argv, fuzz_files::numbered(seeds));
}
