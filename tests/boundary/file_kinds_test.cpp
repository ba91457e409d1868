// Only disk files and character devices open as DOS files. A FIFO or a
// socket is refused at once, without waiting for a writer, with the
// program's own open message; /dev/null and /dev/zero work as ever.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

const std::string kInvalid = "Input .wav file invalid or unsupported type.\r\n";

TEST(FileKinds, OnlyDiskFilesAndCharacterDevicesOpen)
{
    // timeout turns a program that would wait for a FIFO's writer into a
    // failed row instead of a hung test.
    const std::vector<Row> rows = {
        {"zinto, FIFO input", "mkfifo f.wav && timeout 10 \"$ZINTO\" f.wav out.wav", {}, 1,
         "Error opening input file.\r\n", "zinto: f.wav: it is a FIFO or pipe\n", {{"out.wav", std::nullopt}}},
        {"veltron, FIFO input", "mkfifo f.snd && timeout 10 \"$VELTRON\" f.snd", {}, 0,
         kVeltronBanner + crlf_lines({"Unable to open file:", "  f.snd"}), "veltron: f.snd: it is a FIFO or pipe\n", {{"f.sam", std::nullopt}}},
        {"zinto, socket input", "timeout 10 \"$ZINTO\" s.wav out.wav", {}, 1, "Error opening input file.\r\n", "zinto: s.wav: it is a socket\n",
         {{"out.wav", std::nullopt}},
         [](const test_support::TempDir& dir) { make_socket(dir, "s.wav"); }},
        {"zinto, a folder as input", "mkdir d.wav && \"$ZINTO\" d.wav out.wav", {}, 1, "Error opening input file.\r\n",
         "zinto: d.wav: it is a folder\n", {{"out.wav", std::nullopt}}},
        {"zinto, /dev/null as input", "\"$ZINTO\" /dev/null out.wav", {}, 1, kInvalid,
         "zinto: /dev/null: the file holds 0 bytes, fewer than the 12 of a RIFF header\n", {}},
        {"zinto, /dev/zero as input", "\"$ZINTO\" /dev/zero out.wav", {}, 1, kInvalid,
         "zinto: /dev/zero: it begins with bytes 00 00 00 00, not 'RIFF'\n", {}},
        {"zinto, /dev/null as output", "\"$ZINTO\" in.wav /dev/null </dev/null >/dev/null", {}, 0, "", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
