// Hints where a DOS rule of the command line bites a Linux user: one line
// on standard error that names the word and the rule, while standard
// output stays byte for byte what it is with --quiet, which turns the
// hint off.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"
#include "tests/veltron/snd_builder.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// The recorder's keys: a start and a stop key soon after the prompt.
const std::map<std::string, std::string> kRecord = {{"VPC_KEYS", "3:x;3.2:y"}};

// One command line with its surroundings and the standard error it must give. The rows below fill
// the fields by position, so a new field belongs at the end with a default value, as the last one
// has, or every row shifts.
struct Case {
    const char* program;
    // The words as typed after the program's name. A row leaves --quiet out, since run_case adds
    // it.
    std::vector<std::string> args;
    // Settings laid over the common ones of run_case; most recorder rows pass the start and stop
    // keys here, the rows for other programs their own or none.
    std::map<std::string, std::string> env;
    // One line for each question asked, as in "y\ny\nn\n"; empty for a program that is not given
    // answers.
    std::string answers;  // standard input
    // The text as shown, not as typed: the escape byte in the argument "/n\x1b[2J" is expected
    // back as the four characters \x1B.
    std::string hint;     // standard error, without its line end
    // The host's reason for a file that could not be opened, which follows
    // as a hint of its own.
    std::string reason = "";
};

// Runs one row in a folder made anew for each call, so that the quiet and the hinted run of a row
// start from the same files and neither meets what the other wrote. Only the process's result
// leaves the function.
ProcessResult run_case(const Case& c, bool quiet)
{
    TempDir dir;
    // The input of the veltron rows that name PIANO. It exists only with its extension, which is
    // why the row "./PIANO", where none is added, also expects "No such file or directory".
    snd_builder::File snd;
    snd.notes.push_back(snd_builder::note(snd_builder::ramp(2000)));
    dir.write("PIANO.SND", snd_builder::compact(snd));
    const wav_builder::Format stereo;
    dir.write("in.wav", wav_builder::pcm_wav(stereo, wav_builder::samples({1, -1, 300, -300}, 2)));
    ::mkdir(dir.file("sounds").c_str(), 0755);
    ProcessOptions options;
    // Has to be the first word: host options count only before the program's arguments, and after
    // them --quiet would be read as a name or not at all, as rows of the table themselves expect.
    if (quiet)
        options.args.push_back("--quiet");
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    // Drive C: is the test's folder, so that "/sounds" names a folder
    // that exists.
    options.env = {{"VPC_CLOCK", "virtual"},
                   {"VPC_DAC_IN", "tone:440"},
                   {"VPC_DAC_OUT", "null"},
                   {"VPC_DRIVE_C", dir.path()}};
    // Assigned after the common settings, so a row's value replaces a common one of the same name.
    for (const auto& [name, value] : c.env)
        options.env[name] = value;
    // The same folder as drive C:, so relative names and C:/ paths both lead to the files made
    // above.
    options.cwd = dir.path();
    options.stdin_data = c.answers;
    return test_support::run_process(c.program, options);
}

// Each row runs twice, and the quiet run is the measure for the hinted one. Standard error is
// compared whole, so a second hint, a missing one or a changed word fails the row; whoever rewords
// a hint must change its row too.
TEST(Hints, EachMisreadWordGetsOneLineThatNamesItAndTheRule)
{
    // A row that stops before the last field has an empty reason, which stands for a hint with no
    // second line.
    const Case cases[] = {
        {MURLEK_BINARY, {"/home/me/take"}, {}, "",
         "murlek: /home/me/take is read as a switch, since it begins with /: write C:/home/me/take for that path, "
         "or a relative path"},
        {MURLEK_BINARY, {"/sounds"}, {}, "",
         "murlek: /sounds is read as a switch, since it begins with /: write C:/sounds for that path, or a relative "
         "path"},
        {MURLEK_BINARY, {"/X", "take"}, kRecord, "",
         "murlek: /X is ignored: the switches are /S, /T, /N and a rate /nnnn"},
        {MURLEK_BINARY, {"/99", "take"}, kRecord, "",
         "murlek: /99 is ignored: a rate switch has at least three digits (/875 to /65535)"},
        {MURLEK_BINARY, {"/22050Hz", "take"}, kRecord, "",
         "murlek: /22050Hz is ignored: a rate is a whole number, in decimal or as $ and hexadecimal digits"},
        {MURLEK_BINARY, {"/100000", "take"}, kRecord, "", "murlek: /100000 is ignored: a rate lies from 875 to 65535"},
        {MURLEK_BINARY, {"/22050", "/8000", "take"}, kRecord, "",
         "murlek: /8000 is ignored: only the first rate switch counts"},
        {MURLEK_BINARY, {"take", "/22050"}, kRecord, "",
         "murlek: /22050 is ignored: switches count only before the file name"},
        {MURLEK_BINARY, {"my", "take"}, kRecord, "",
         "murlek: take is never read: the file name is one word, and nothing after it counts"},
        {MURLEK_BINARY, {"-r"}, kRecord, "", "murlek: -r is taken as the file name: a switch begins with /, not -"},
        {MURLEK_BINARY, {"/n\x1b[2J"}, {}, "",
         "murlek: /n\\x1B[2J is ignored: a rate is a whole number, in decimal or as $ and hexadecimal digits"},
        {VELTRON_BINARY, {"-v"}, {}, "",
         "veltron: -v is taken as the .snd file's name: host options begin with -- and come first (--help lists "
         "them)",
         "veltron: -v.snd: No such file or directory"},
        {VELTRON_BINARY, {"my", "piano.snd", "out"}, {}, "",
         "veltron: out is a third word, hence the syntax: veltron takes a .snd file and an output directory, and a "
         "name holds no blank"},
        {ZINTO_BINARY, {"-i", "in.wav"}, {}, "",
         "zinto: -i is taken as the input file's name: host options begin with -- and come first (--help lists "
         "them)",
         "zinto: -i: No such file or directory"},
        {ZINTO_BINARY, {"in.wav", "out.wav", "extra", "words"}, {}, "y\ny\nn\n",
         "zinto: extra words is never read: zinto takes an input and an output name, and a name holds no blank"},
        {PELLORA_BINARY, {"menu", "please"}, {{"VPC_KEYS", "0:9\\r"}}, "",
         "pellora: menu please is ignored: pellora takes no arguments, everything is chosen from its menu"},
        // A name "-": a file like any other.
        {ZINTO_BINARY, {"in.wav", "-"}, {}, "y\ny\nn\n",
         "zinto: - is a file named '-'; these programs do not read or write standard streams as files"},
        {ZINTO_BINARY, {"-", "out.wav"}, {}, "",
         "zinto: - is a file named '-'; these programs do not read or write standard streams as files",
         "zinto: -: No such file or directory"},
        {MURLEK_BINARY, {"-"}, kRecord, "",
         "murlek: - is a file name, and .wav is added: the recording goes to -.wav; these programs do not read or "
         "write standard streams as files"},
        {VELTRON_BINARY, {"-"}, {}, "",
         "veltron: - is a file name, and .snd is added: veltron looks for -.snd; these programs do not read or "
         "write standard streams as files",
         "veltron: -.snd: No such file or directory"},
        {VELTRON_BINARY, {"PIANO", "-"}, {}, "",
         "veltron: - is a folder named '-'; these programs do not read or write standard streams as files"},
        // A dot in a folder keeps the extension off.
        {MURLEK_BINARY, {"./take"}, kRecord, "",
         "murlek: ./take gets no .wav: a dot before its last / or \\ stops .wav being added, so the recording goes "
         "to ./take (write ./take.wav)"},
        {MURLEK_BINARY, {"../sounds/take"}, kRecord, "",
         "murlek: ../sounds/take gets no .wav: a dot before its last / or \\ stops .wav being added, so the "
         "recording goes to ../sounds/take (write ../sounds/take.wav)"},
        {VELTRON_BINARY, {"./PIANO"}, {}, "",
         "veltron: ./PIANO gets no .snd: a dot before its last / or \\ stops .snd being added, so veltron looks "
         "for ./PIANO (write ./PIANO.snd)",
         "veltron: ./PIANO: No such file or directory"},
        {VELTRON_BINARY, {".\\PIANO", "sounds"}, {}, "",
         // The host shows a backslash of a user's word doubled.
         "veltron: .\\\\PIANO gets no .snd: a dot before its last / or \\ stops .snd being added, so veltron "
         "looks for .\\\\PIANO (write .\\\\PIANO.snd)",
         "veltron: .\\\\PIANO: No such file or directory"},
        // A host option after the program's arguments.
        {ZINTO_BINARY, {"in.wav", "out.wav", "--strict"}, {}, "y\ny\nn\n",
         "zinto: host options go before the program's arguments: --strict is never read"},
        {ZINTO_BINARY, {"in.wav", "--quiet"}, {}, "y\ny\nn\n",
         "zinto: host options go before the program's arguments: --quiet is taken as the output file's name"},
        {MURLEK_BINARY, {"take", "--duration=5"}, kRecord, "",
         "murlek: host options go before the program's arguments: --duration=5 is never read"},
        {MURLEK_BINARY, {"/22050", "--strict"}, kRecord, "",
         "murlek: host options go before the program's arguments: --strict is taken as the file name"},
        {VELTRON_BINARY, {"PIANO", "sounds", "--wav"}, {}, "",
         "veltron: host options go before the program's arguments: --wav is a third word, hence the syntax"},
        {VELTRON_BINARY, {"PIANO", "--mod"}, {}, "",
         "veltron: host options go before the program's arguments: --mod is taken as the output directory"},
        {PELLORA_BINARY, {"menu", "--strict"}, {{"VPC_KEYS", "0:9\\r"}}, "",
         "pellora: host options go before the program's arguments: menu --strict is ignored, as pellora takes no "
         "arguments"},
    };
    for (const Case& c : cases) {
        // The checks in the loop do not stop it, so several rows may fail in one run; the hint
        // tells which row a failure belongs to.
        SCOPED_TRACE(c.hint);
        // The quiet run has to leave standard error empty even in rows with a reason: --quiet
        // silences the host's line about a file that could not be opened as well as the hint.
        const ProcessResult quiet = run_case(c, true);
        EXPECT_EQ(quiet.err, "");
        const ProcessResult hinted = run_case(c, false);
        // The hint comes first, then the reason, each with its own line end. For veltron with "-v"
        // that makes two lines, the second "veltron: -v.snd: No such file or directory"; with no
        // reason nothing is added, not even an empty line.
        EXPECT_EQ(hinted.err, c.hint + "\n" + (c.reason.empty() ? "" : c.reason + "\n"));
        // The two runs had different folders, so this equality also needs an output that does not
        // name the folder.
        EXPECT_EQ(hinted.out, quiet.out);
        // Compared with the quiet run and not with a fixed number, so a row whose program fails
        // needs no status of its own: the hint must merely leave it as it was.
        EXPECT_EQ(hinted.exit_code, quiet.exit_code);
    }
}

// Where standard output and standard error are one terminal, the hint
// follows the program's line and comes before its next one.
TEST(Hints, AHintFollowsTheProgramsLineAndNeverSplitsOne)
{
    // The hint field stays empty because the text is looked for on the terminal below. Only the
    // program, its words and its keys are used from this row.
    Case c{MURLEK_BINARY, {"take", "/22050"}, kRecord, "", ""};
    TempDir dir;
    ProcessOptions options;
    options.args = c.args;
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_DAC_OUT", "null"}};
    // Unlike the assignment in run_case, insert keeps a value already present; the keys are not
    // among the settings above, so they are added.
    options.env.insert(c.env.begin(), c.env.end());
    options.cwd = dir.path();
    // Both streams have to go to the terminal: only there do their bytes fall into one sequence,
    // in which the order of hint and program lines can be seen.
    options.stderr_on_terminal = true;
    options.stdout_on_terminal = true;
    const ProcessResult r = test_support::run_process(c.program, options);
    EXPECT_EQ(r.exit_code, 0);
    const std::string terminal = r.terminal;
    // The beginning is enough to find the place; the full wording is checked in the table above.
    const std::size_t hint = terminal.find("murlek: /22050 is ignored");
    // Stops the test here, as the checks below use this position.
    ASSERT_NE(hint, std::string::npos) << terminal;
    // Only the line's end (as the terminal makes it) lies between them.
    const std::string line = "Adjusting sampling rate....";
    // Searching backwards from the hint and landing at 0 shows two things: the program's line
    // opens the output, and it does not occur again before the hint. The next check relies on
    // that, taking the line's length as the position just past it.
    ASSERT_EQ(terminal.rfind(line, hint), 0u) << terminal;
    // The line has 27 characters, so the search starts at 27. If the terminal shows its end as
    // \r\r\n, the first other character is at 30, and the hint must begin exactly there; anything
    // printed between them would be found earlier.
    EXPECT_EQ(terminal.find_first_not_of("\r\n", line.size()), hint) << terminal;
    EXPECT_GT(terminal.find("Recording RIFF WAVE file at "), hint) << terminal;
}

}  // namespace
