// One row of a black-box table: a shell command line run in a fresh folder
// that holds the fixtures, its environment, and what must come of it.
//
// The command line names the programs as "$VELTRON", "$MURLEK", "$PELLORA"
// and "$ZINTO". In the expected texts and the environment, {dir} stands for
// the folder's resolved path.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_lines.h"
#include "tests/support/temp_dir.h"

namespace boundary_test {

// Files after the run: their bytes, or nullopt where none may exist.
using FilesAfter = std::map<std::string, std::optional<std::string>>;

struct Row {
    const char* name;
    std::string command;
    std::map<std::string, std::string> env;
    int exit_code = 0;
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error, byte for byte
    FilesAfter files;
    // Made in the folder before the run, beyond the fixtures.
    std::function<void(const test_support::TempDir&)> prepare = nullptr;
};

// The fixtures every row finds in its folder; each must be unchanged after
// the row has run.
struct Fixtures {
    std::map<std::string, std::string> files;
};

void run_rows(const std::vector<Row>& rows, const Fixtures& fixtures);

// The fixtures most rows use: in.wav (8-bit mono, a copy under ZINTO's
// default answers) and song.snd (one note).
Fixtures standard_fixtures();
extern const std::string kWav;
extern const std::string kSnd;
// What VELTRON makes of song.snd.
extern const std::string kSongSam;
extern const std::string kSongNot;

// What the programs print on the paths the rows take.
using test_support::kMurlekComplete;
using test_support::kMurlekUnadjusted;
using test_support::kVeltronBanner;
std::string crlf_lines(const std::vector<std::string>& lines);
// VELTRON on song.snd, stopped by its create message for name in folder
// (after writing song.sam where wrote_sam).
std::string veltron_stops_creating(const std::string& name, const std::string& folder, bool wrote_sam = false);

// MURLEK /N with a name whose create fails.
std::string murlek_cannot_create(const std::string& name);
// A command line in which PELLORA writes its buffer (item 6) and halts,
// its last screen on standard output, its screens in screens.txt; and one
// that then prints what those screens said of the buffer's file.
extern const std::string kPelloraWrites;
extern const std::string kPelloraSaid;

// A command line in which a first ZINTO waits at its first question,
// holding in.wav (with writing denied) and first.wav; then the second
// command runs; then the first gets its answers and ends. Standard output
// then holds the second one's output, "second: " and its exit code, and
// "first: " and the first one's.
std::string while_first_zinto_holds(const std::string& second);

// A bound Unix socket at the name, for a row's prepare.
void make_socket(const test_support::TempDir& dir, const std::string& name);

}  // namespace boundary_test
