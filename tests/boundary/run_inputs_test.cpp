// What a run reads is kept from every writer: the DAC's WAV input from
// another of these programs (it is locked for the run, as ZINTO's input
// is), and a file at standard input from every output of the run itself,
// by whatever name it is given. A character device at standard input is
// no file of the run: /dev/null there takes an output as ever.
#include <gtest/gtest.h>

#include "tests/boundary/boundary_rows.h"

namespace {

using namespace boundary_test;

const std::string kAnswers = "\n\n\n";
const std::string kZintoCreate = "Unable to create output file.\r\n";

std::function<void(const test_support::TempDir&)> answers_at(const std::string& name)
{
    return [name](const test_support::TempDir& dir) { dir.write(name, kAnswers); };
}

TEST(RunInputs, NoOutputOfTheRunIsTheFileAtStandardInput)
{
    const FilesAfter answers_kept = {{"ans.txt", kAnswers}};
    const std::vector<Row> rows = {
        {"zinto's output", "\"$ZINTO\" in.wav ans.txt <ans.txt", {}, 1, kZintoCreate, "zinto: ans.txt: it is the run's standard input\n", answers_kept,
         answers_at("ans.txt")},
        {"zinto's output through /proc/self/fd/0", "\"$ZINTO\" in.wav /proc/self/fd/0 <ans.txt", {}, 1, kZintoCreate,
         "zinto: /proc/self/fd/0: it is the run's standard input\n", answers_kept, answers_at("ans.txt")},
        {"zinto's output through a hard link", "ln ans.txt link.txt && \"$ZINTO\" in.wav link.txt <ans.txt", {}, 1,
         kZintoCreate, "zinto: link.txt: it is the run's standard input\n", answers_kept, answers_at("ans.txt")},
        {"the screen dump", "\"$PELLORA\" <ans.txt", {{"VPC_SCREEN_DUMP", "ans.txt"}}, 2, "",
         "VPC_SCREEN_DUMP: cannot create ans.txt: it is the run's standard input\n", answers_kept,
         answers_at("ans.txt")},
        {"the DAC's WAV output", "\"$ZINTO\" in.wav out.wav <ans.txt", {{"VPC_DAC_OUT", "wav:ans.txt"}}, 2, "",
         "VPC_DAC_OUT: cannot create ans.txt: it is the run's standard input\n",
         {{"ans.txt", kAnswers}, {"out.wav", std::nullopt}}, answers_at("ans.txt")},
        {"pellora's buffer file", ": >TESTSND.UB && " + kPelloraWrites + " <TESTSND.UB >/dev/null; " + kPelloraSaid,
         {}, 0, "Unable to create output file.\n", "", {{"TESTSND.UB", ""}}},
        {"/dev/null at standard input and as the output",
         "ln -s /dev/null null.wav && \"$ZINTO\" in.wav null.wav <null.wav >/dev/null; echo \"exit: $?\"", {}, 0,
         "exit: 0\n", "", {}},
    };
    run_rows(rows, standard_fixtures());
}

// A ZINTO whose machine reads dacin.wav at the DAC's input waits at its
// first question while a second one is asked to write that file.
TEST(RunInputs, TheDacsWavInputIsCreatedByNoOtherProgram)
{
    const std::string script =
        "cp in.wav dacin.wav && mkfifo answers; "
        "VPC_DAC_IN=wav:dacin.wav \"$ZINTO\" in.wav first.wav <answers >first.txt & first=$!; exec 3>answers; "
        "until grep -q Mix first.txt 2>/dev/null; do sleep 0.01; done; "
        "\"$ZINTO\" in.wav dacin.wav; echo \"second: $?\"; "
        "printf '\\n\\n\\n' >&3; exec 3>&-; wait $first; echo \"first: $?\"";
    const std::vector<Row> rows = {
        {"zinto over it", script, {}, 0, kZintoCreate + "second: 1\nfirst: 0\n", "zinto: dacin.wav: another program has it open for reading or writing\n",
         {{"dacin.wav", kWav}, {"first.wav", kWav}}},
    };
    run_rows(rows, standard_fixtures());
}

}  // namespace
