// Writes a seed corpus for fuzz_disk_image into the folder given: tiny
// FAT12 volumes with files of several sizes and nested folders, the same
// zipped stored and deflated with fixed and with dynamic codes, and a few
// that are refused.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tests/support/fat_builder.h"
#include "tests/support/zip_builder.h"

using fat_builder::file;
using fat_builder::folder;

// The first seed's volume as zlib deflates it at level 9: one block of
// dynamic codes, which the builder's own encoder does not write.
const std::string kDynamicBlock(
    "\xED\xD4\xBD\x0A\x82\x50\x18\xC6\xF1\x57\xFB\xB0\x36\x2F\xE1\x5C\x81\x11\x34\x36\x14\xE8\xE0\xA0"
    "\x49\x16\xD5\xD8\xC7\x1A\x44\x10\x34\xDA\x1D\x74\x9F\x2D\x8D\x6E\x46\x19\x81\x64\xE4\x10\x15\xF8"
    "\xFF\x0D\x67\x79\x38\x1C\x9E\xC3\x79\xCF\xA9\x7B\xF4\xC2\x89\xEB\x77\xAC\x76\x24\x9A\x26\xBA\x29"
    "\x91\xC4\xBA\x7C\x4B\x9C\x24\x95\x9E\x24\x37\xCD\x73\x22\x65\x53\xF6\xFE\x81\xDB\xF7\x07\x4A\xA9"
    "\xD0\xB7\x55\x36\xD1\xA5\xA5\x89\x38\x5E\x30\x9A\xE5\xE6\xA9\x70\x30\xF6\xED\x50\x5D\x99\xD9\xA4"
    "\x26\xF8\x7F\x1B\x14\x36\x5F\x2C\x3F\x7E\xFF\x96\x7A\xC8\x9D\x1F\xCB\x7A\x95\xA7\xEC\xE1\xD8\x53"
    "\xB9\xF3\x59\x97\xEA\x35\x77\x9C\x20\x7F\xBF\x71\x5B\x57\xDB\xDD\xFA\x97\xEF\xEF\x75\x7F\xE3\x4D"
    "\xFF\xF4\x7E\xA6\xF7\xF0\xB9\x7F\x43\x0E\x05\xCE\xDF\xFF\x1A\x5F\x10\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x7F\xE7\x02",
    208);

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
        zip_builder::archive({{"DISK.IMG", kDynamicBlock, 8, 0, static_cast<std::uint32_t>(sounds.size()),
                               zip_builder::crc32_of(sounds)}}),
        zip_builder::archive({zip_builder::stored("A.IMG", empty), zip_builder::stored("B.IMG", empty)}),
        sounds.substr(0, 600),
    };
    return fuzz_files::write_seeds(argc, argv, fuzz_files::numbered(seeds));
}
