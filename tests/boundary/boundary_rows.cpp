/*
 * Runs tables of shell commands against the real program binaries and compares exit code, output
 * and files with what each row expects. The byte strings and text builders here supply the
 * fixtures and the expected results; run_rows puts the fixtures into a new folder for each row,
 * runs the command there and checks what is left. Expected texts are written with {dir} and get
 * the real folder only at the comparison, so one table serves whatever folder a run is given.
 */
#include "tests/boundary/boundary_rows.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/run_process.h"
#include "tests/support/wav_builder.h"

namespace boundary_test {

namespace {

// The search resumes behind the inserted folder, so a folder whose own name contains {dir} is not
// expanded again and the loop ends.
std::string with_folder(std::string text, const std::string& folder)
{
    const std::string mark = "{dir}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size()))
        text.replace(at, mark.size(), folder);
    return text;
}

// Where realpath fails the path is returned as given; freeing the null pointer then does nothing.
std::string resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    std::string text = real != nullptr ? real : path;
    free(real);
    return text;
}

// Low byte first: 11000 is 2AF8h and gives F8h 2Ah.
std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A compact .snd file holding one note of pitch C2 with 100 rising samples.
std::string one_note_snd()
{
    std::string data;
    for (int i = 0; i < 100; ++i)
        data += static_cast<char>(i * 2);
    // Headers of 16 and 28 bytes put the samples at offset 44, the first 32-bit value written
    // below; the second is their count, 100.
    std::string header(16 + 28, '\0');
    header[0] = '\x1A';
    header[2] = 1;
    header.replace(14, 2, u16(11000));
    header[16] = 33;
    header.replace(16 + 4, 4, u32(44));
    header.replace(16 + 16, 4, u32(100));
    return header + data;
}

}  // namespace

// These strings are built before main, in no fixed order relative to other source files, so tables
// that use them belong inside the test bodies, not at namespace scope.
const std::string kWav = wav_builder::pcm_wav({1, 8000, 8}, "\x10\x20\x30\x40\x50\x60");
const std::string kSnd = one_note_snd();
// Two zero bytes, then each sample of song.snd with its top bit flipped: 0 becomes 80h, and 128
// becomes 00h.
const std::string kSongSam = [] {
    std::string bytes(2, '\0');
    for (int i = 0; i < 100; ++i)
        bytes += static_cast<char>((i * 2) ^ 0x80);
    return bytes;
}();
const std::string kSongNot =
    "Data for sample file song.sam\r\nActual pitch at C2:  C2 finetune +1\r\n\r\nTuning for ModEdit v.3.1:\r\n"
    "Set tuning to:  C2\r\nNo transposition.\r\n\r\nTuning for other editors:\r\nNo transposition.\r\n\r\n"
    "Sample is not looped.\r\n";

std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string veltron_stops_creating(const std::string& name, const std::string& folder, bool wrote_sam)
{
    std::vector<std::string> lines = {"Reading note information ...", "Reading sample data ...",
                                      "Writing to directory \"" + folder + "\":"};
    if (wrote_sam)
        lines.push_back("  Writing file song.sam ...");
    lines.push_back("Error creating file \"" + name + "\" in directory");
    lines.push_back("\"" + folder + "\" - halting.");
    return kVeltronBanner + crlf_lines(lines);
}

std::string murlek_cannot_create(const std::string& name)
{
    return "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 11000Hz.\r\nUnable to create file \"" + name +
           "\".\r\n";
}

const std::string kPelloraWrites = "env VPC_SCREEN_DUMP=screens.txt VPC_KEYS='0:6\\r;1:\\r;2:9\\r' \"$PELLORA\"";
const std::string kPelloraSaid = "grep -ao 'Unable to create output file.' screens.txt || true";

std::string while_first_zinto_holds(const std::string& second)
{
    // Opening a fifo blocks until both ends are open, so the first ZINTO starts only when
    // descriptor 3 opens. Holding 3 open keeps its input from ending while the second command
    // runs. The loop waits for the first question, and grep's errors are dropped because first.txt
    // may not exist yet. The three newlines accept the default answers.
    return "mkfifo answers; \"$ZINTO\" in.wav first.wav <answers >first.txt & first=$!; exec 3>answers; "
           "until grep -q Mix first.txt 2>/dev/null; do sleep 0.01; done; " +
           second + "; echo \"second: $?\"; printf '\\n\\n\\n' >&3; exec 3>&-; wait $first; echo \"first: $?\"";
}

void make_socket(const test_support::TempDir& dir, const std::string& name)
{
    // Binding creates the name in the folder, and the name stays there after the descriptor is
    // closed.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.file(name);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

Fixtures standard_fixtures() { return {{{"in.wav", kWav}, {"song.snd", kSnd}}}; }

void run_rows(const std::vector<Row>& rows, const Fixtures& fixtures)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::TempDir dir;
        // The resolved path is used both to start the shell and in the expected texts, so a
        // temporary folder reached through a symbolic link still matches.
        const std::string folder = resolved(dir.path());
        for (const auto& [name, bytes] : fixtures.files)
            dir.write(name, bytes);
        if (row.prepare)
            row.prepare(dir);

        test_support::ProcessOptions options;
        options.cwd = folder;
        options.args = {"-c", row.command};
        options.env = {{"VELTRON", VELTRON_BINARY}, {"MURLEK", MURLEK_BINARY}, {"PELLORA", PELLORA_BINARY},
                       {"ZINTO", ZINTO_BINARY}, {"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"},
                       {"VPC_DAC_OUT", "null"}};
        // Applied after the defaults, so a row can replace any of them.
        for (const auto& [name, value] : row.env)
            options.env[name] = with_folder(value, folder);
        const test_support::ProcessResult r = test_support::run_process("/bin/sh", options);

        EXPECT_EQ(r.exit_code, row.exit_code) << r.err;
        EXPECT_EQ(r.out, with_folder(row.out, folder));
        EXPECT_EQ(r.err, with_folder(row.err, folder));
        for (const auto& [name, bytes] : fixtures.files)
            EXPECT_EQ(test_support::read_file(dir.file(name)), bytes) << name << " changed";
        // Only the files a row names are checked; others that the command leaves behind do not
        // fail it.
        for (const auto& [name, bytes] : row.files) {
            if (!bytes)
                EXPECT_FALSE(dir.exists(name)) << name << " must not exist";
            else if (!dir.exists(name))
                ADD_FAILURE() << name << " is missing";
            else
                EXPECT_EQ(dir.read(name), *bytes) << name;
        }
    }
}

}  // namespace boundary_test
