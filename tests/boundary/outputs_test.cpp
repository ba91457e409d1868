// Only files and character devices are outputs. A FIFO, a socket, or a
// standard stream that is a pipe, named as what a program or the host
// writes, is refused at once without being opened: the program's own
// create message, or one line and exit code 2 for a host output. What was
// at the path stays as it was; /dev/null takes an output as ever.
//
// The standard streams and /dev/null are named through links in the
// test's folder, so that a program that went wrong could only ever remove
// or replace the link.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

// A FIFO at the name with bytes queued in it, which the shell holds open;
// the run, killed if it does not end within 5 s; then its exit code, and
// whether the FIFO is still there holding just those bytes.
std::string with_queued_fifo(const std::string& name, const std::string& run)
{
    return "mkfifo " + name + " && exec 3<>" + name + " && printf queued >&3 && timeout 5 " + run +
           " 3>&-; echo \"exit: $?\"; test -p " + name +
           " && echo \"a FIFO holding: $(dd iflag=nonblock bs=64 count=1 <&3 2>/dev/null)\"";
}

// The run within 5 s, its exit code, and whether the socket is still there.
std::string beside_socket(const std::string& name, const std::string& run)
{
    return "timeout 5 " + run + "; echo \"exit: $?\"; test -S " + name + " && echo 'a socket'";
}

// The run with standard output a pipe (to cat), and its exit code.
std::string into_pipe(const std::string& run) { return "(timeout 5 " + run + "; echo \"exit: $?\") | cat"; }

// A link at the name to what /dev/stdout leads to, or to /dev/null.
std::string link_to_stdout(const std::string& name) { return "ln -s /proc/self/fd/1 " + name + " && "; }
std::string link_to_null(const std::string& name) { return "ln -s /dev/null " + name + " && "; }

std::function<void(const test_support::TempDir&)> socket_at(const std::string& name)
{
    return [name](const test_support::TempDir& dir) { make_socket(dir, name); };
}

const std::string kZintoCreate = "Unable to create output file.\r\n";

TEST(Outputs, AProgramRefusesAFifoASocketAndAPipeForItsOutput)
{
    const FilesAfter no_sam = {{"song.not", std::nullopt}};
    const std::vector<Row> rows = {
        {"zinto, FIFO", with_queued_fifo("f.wav", "\"$ZINTO\" in.wav f.wav"), {}, 0,
         kZintoCreate + "exit: 1\na FIFO holding: queued\n", "zinto: f.wav is a pipe; zinto writes only to a file, since it seeks back to finish the header\n", {}},
        {"murlek, FIFO", with_queued_fifo("f.wav", "\"$MURLEK\" /N f"), {}, 0,
         murlek_cannot_create("f.wav") + "exit: 0\na FIFO holding: queued\n",
         "murlek: f.wav is a pipe; murlek writes only to a file, since it goes back to complete the header\n", {}},
        {"veltron, FIFO", with_queued_fifo("song.sam", "\"$VELTRON\" song.snd"), {}, 0,
         veltron_stops_creating("song.sam", ".") + "exit: 0\na FIFO holding: queued\n", "veltron: song.sam: it is a FIFO or pipe, and only a file or a character device takes an output\n", no_sam},
        {"pellora, FIFO", with_queued_fifo("TESTSND.UB", kPelloraWrites + " >/dev/null") + "; " + kPelloraSaid, {}, 0,
         "exit: 0\na FIFO holding: queued\nUnable to create output file.\n", "", {}},
        {"zinto, socket", beside_socket("s.wav", "\"$ZINTO\" in.wav s.wav"), {}, 0, kZintoCreate + "exit: 1\na socket\n",
         "zinto: s.wav: it is a socket, and only a file or a character device takes an output\n", {}, socket_at("s.wav")},
        {"murlek, socket", beside_socket("s.wav", "\"$MURLEK\" /N s"), {}, 0,
         murlek_cannot_create("s.wav") + "exit: 0\na socket\n", "murlek: s.wav: it is a socket, and only a file or a character device takes an output\n", {}, socket_at("s.wav")},
        {"veltron, socket", beside_socket("song.sam", "\"$VELTRON\" song.snd"), {}, 0,
         veltron_stops_creating("song.sam", ".") + "exit: 0\na socket\n", "veltron: song.sam: it is a socket, and only a file or a character device takes an output\n", no_sam, socket_at("song.sam")},
        {"pellora, socket", beside_socket("TESTSND.UB", kPelloraWrites + " >/dev/null") + "; " + kPelloraSaid, {}, 0,
         "exit: 0\na socket\nUnable to create output file.\n", "", {}, socket_at("TESTSND.UB")},
        {"zinto, standard output a pipe", link_to_stdout("o.wav") + into_pipe("\"$ZINTO\" in.wav o.wav"), {}, 0,
         kZintoCreate + "exit: 1\n", "zinto: o.wav is a pipe; zinto writes only to a file, since it seeks back to finish the header\n", {}},
        {"murlek, standard output a pipe", link_to_stdout("o.wav") + into_pipe("\"$MURLEK\" /N o"), {}, 0,
         murlek_cannot_create("o.wav") + "exit: 0\n", "murlek: o.wav is a pipe; murlek writes only to a file, since it goes back to complete the header\n", {}},
        {"veltron, standard output a pipe",
         "mkdir out && " + link_to_stdout("out/song.sam") + into_pipe("\"$VELTRON\" song.snd out"), {}, 0,
         veltron_stops_creating("song.sam", "out") + "exit: 0\n", "veltron: song.sam: it is a FIFO or pipe, and only a file or a character device takes an output\n", {{"out/song.not", std::nullopt}}},
        {"pellora, standard output a pipe",
         link_to_stdout("TESTSND.UB") + into_pipe(kPelloraWrites) + " | tail -n 1; " + kPelloraSaid, {}, 0,
         "exit: 0\nUnable to create output file.\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(Outputs, DevNullTakesAProgramsOutput)
{
    const std::vector<Row> rows = {
        {"murlek", link_to_null("null.wav") + "\"$MURLEK\" /N null", {{"VPC_KEYS", "0.1:x;0.2:x"}}, 0,
         kMurlekComplete, "", {}},
        {"veltron", "mkdir out && " + link_to_null("out/song.sam") + "\"$VELTRON\" song.snd out", {}, 0,
         kVeltronBanner + crlf_lines({"Reading note information ...", "Reading sample data ...",
                                      "Writing to directory \"out\":", "  Writing file song.sam ...",
                                      "  Writing file song.not ...", "Done."}),
         "", {{"out/song.not", kSongNot}}},
        {"pellora", link_to_null("TESTSND.UB") + kPelloraWrites + " >/dev/null; echo \"exit: $?\"; " + kPelloraSaid, {}, 0,
         "exit: 0\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

std::string not_a_file(const std::string& setting, const std::string& path, const std::string& kind)
{
    return setting + ": cannot create " + path + ": it is " + kind +
           ", and only a file or a character device takes an output\n";
}

TEST(Outputs, TheHostsOutputsRefuseAFifoASocketAndAPipeAtTheStart)
{
    const std::string zinto = "\"$ZINTO\" in.wav out.wav";
    const FilesAfter no_output = {{"out.wav", std::nullopt}};
    const std::vector<Row> rows = {
        {"DAC output, FIFO", with_queued_fifo("f.wav", zinto), {{"VPC_DAC_OUT", "wav:f.wav"}}, 0,
         "exit: 2\na FIFO holding: queued\n", not_a_file("VPC_DAC_OUT", "f.wav", "a FIFO or pipe"), no_output},
        {"screen dump, FIFO", with_queued_fifo("f.txt", zinto), {{"VPC_SCREEN_DUMP", "f.txt"}}, 0,
         "exit: 2\na FIFO holding: queued\n", not_a_file("VPC_SCREEN_DUMP", "f.txt", "a FIFO or pipe"), no_output},
        {"DAC output, socket", beside_socket("s.wav", zinto), {{"VPC_DAC_OUT", "wav:s.wav"}}, 0, "exit: 2\na socket\n",
         not_a_file("VPC_DAC_OUT", "s.wav", "a socket"), no_output, socket_at("s.wav")},
        {"screen dump, socket", beside_socket("s.txt", zinto), {{"VPC_SCREEN_DUMP", "s.txt"}}, 0,
         "exit: 2\na socket\n", not_a_file("VPC_SCREEN_DUMP", "s.txt", "a socket"), no_output, socket_at("s.txt")},
        {"DAC output, standard output a pipe", link_to_stdout("o.wav") + into_pipe(zinto),
         {{"VPC_DAC_OUT", "wav:o.wav"}}, 0, "exit: 2\n", not_a_file("VPC_DAC_OUT", "o.wav", "a FIFO or pipe"),
         no_output},
        {"screen dump, standard output a pipe", link_to_stdout("o.txt") + into_pipe(zinto),
         {{"VPC_SCREEN_DUMP", "o.txt"}}, 0, "exit: 2\n", not_a_file("VPC_SCREEN_DUMP", "o.txt", "a FIFO or pipe"),
         no_output},
        {"both on /dev/null while the DAC plays", link_to_null("null") + "\"$PELLORA\" >/dev/null; echo \"exit: $?\"",
         {{"VPC_DAC_OUT", "wav:null"}, {"VPC_SCREEN_DUMP", "null"}, {"VPC_KEYS", "0:2\\r9\\r"}}, 0, "exit: 0\n",
         "", {}},
    };
    run_rows(rows, standard_fixtures());
}

TEST(Outputs, TheDacsWavInputRefusesAFifoAndASocketAtTheStart)
{
    const std::string zinto = "\"$ZINTO\" in.wav out.wav";
    const std::vector<Row> rows = {
        {"FIFO", with_queued_fifo("f.wav", zinto), {{"VPC_DAC_IN", "wav:f.wav"}}, 0,
         "exit: 2\na FIFO holding: queued\n", "VPC_DAC_IN: cannot read f.wav: it is not a regular file\n", {}},
        {"socket", beside_socket("s.wav", zinto), {{"VPC_DAC_IN", "wav:s.wav"}}, 0, "exit: 2\na socket\n",
         "VPC_DAC_IN: cannot read s.wav: it is not a regular file\n", {}, socket_at("s.wav")},
    };
    run_rows(rows, standard_fixtures());
}

// A recording that fails is deleted, but only a file is: a device node
// named as the output stays.
TEST(Outputs, MurlekDeletesOnlyAFileItMade)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node takes root";
    const std::vector<Row> rows = {
        {"a copy of /dev/null", "mknod null.wav c 1 3 && \"$MURLEK\" /N null; test -c null.wav && echo 'a device'",
         {{"VPC_DISK_FREE", "0"}}, 0,
         kMurlekUnadjusted + "Disk error - recording deleted.\r\na device\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
