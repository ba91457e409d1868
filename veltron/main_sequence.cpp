/*
 * Runs a whole conversion, from the command tail to the last output file. The tail is split into
 * words and checked, the .snd file is read into one SndContents, and only then does the program
 * move to the output directory, where each note is processed in file order. Notes that
 * process_note accepts can also go to a .wav at once, or be gathered for a single module written
 * after the loop. A fatal problem on the way ends the program inside error_stop, so the exit
 * procedure that restores the directory is registered before anything can fail.
 */
#include "veltron/main_sequence.h"

#include <cctype>
#include <optional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit_chain.h"
#include "platform/rtl/host_notes.h"
#include "veltron/error_stop.h"
#include "veltron/mod_writer.h"
#include "veltron/output_names.h"
#include "veltron/sample_writer.h"
#include "veltron/snd_reader.h"
#include "veltron/wav_writer.h"

namespace veltron {

namespace {

// Blanks and control characters separate the words of the command tail.
bool is_separator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Runs of separators count as one and those at either end add nothing, so no word is ever empty: "
// piano   out " gives "piano" and "out". Quotes have no special meaning.
std::vector<std::string> split_arguments(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_separator(c)) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to push it.
    if (!word.empty())
        words.push_back(word);
    return words;
}

bool starts_with_drive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Counts from A as 0 in either case, so "c" and "C" both give 2. The caller must pass a letter.
std::uint8_t drive_number(char letter)
{
    return static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
}

// Makes the start directory current again at every end; a failure is
// ignored, since the program is ending anyway.
void exit_cleanup(const std::string& start_directory)
{
    // Needs a start directory that begins with its drive letter. The drive is changed as well
    // because the output directory may have been on another one.
    dos::set_current_drive(drive_number(start_directory[0]));
    dos::change_directory(start_directory);
}

// Changes the drive first, then the directory: "D:\OUT" takes both steps, "D:" only the first, and
// "OUT" only the second. If the drive cannot be selected, the directory is not tried.
void enter_output_directory(const std::string& output_directory)
{
    const bool names_drive = starts_with_drive(output_directory);
    bool entered = true;
    if (names_drive)
        entered = dos::set_current_drive(drive_number(output_directory[0])).ok();
    const bool only_drive = names_drive && output_directory.size() == 2;
    if (entered && !only_drive)
        entered = dos::change_directory(output_directory).ok();
    if (!entered)
        error_stop("Invalid sample directory:", "  " + output_directory);
}

// The layout is detected from the file itself, and whichever reader fits fills the same contents,
// so later steps need not know which it was.
void read_snd(const std::string& input_name, SndContents& contents)
{
    if (detect_layout(input_name) == Layout::linked)
        read_linked_snd(input_name, contents);
    else
        read_compact_snd(input_name, contents);
}

struct Arguments {
    std::string input_name;
    std::string output_directory;
};

// A word that a Linux user means as a host option, given after the
// program's own arguments.
bool is_late_host_option(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

// The name keeps no ".snd" because its only dot stands before its last
// folder separator ("./piano", "../sounds/piano"); a name that ends in a
// separator names no file at all.
bool dot_only_in_folder(const std::string& name)
{
    const std::size_t last_separator = name.find_last_of("/\\");
    return last_separator != std::string::npos && last_separator + 1 < name.size() &&
           name.find('.') < last_separator && name.find('.', last_separator) == std::string::npos;
}

// Hints for the host on words that a Linux user may mean otherwise.
void hint_misread_words(const std::vector<std::string>& words)
{
    if (!words.empty() && words[0] == "-")
        rtl::hint("{} is a file name, and .snd is added: veltron looks for -.snd; these programs do not read or "
                  "write standard streams as files",
                  words[0]);
    else if (!words.empty() && words[0].front() == '-')
        rtl::hint("{} is taken as the .snd file's name: host options begin with -- and come first (--help lists them)",
                  words[0]);
    else if (!words.empty() && dot_only_in_folder(words[0]))
        rtl::hint("{} gets no .snd: a dot before its last / or \\ stops .snd being added, so veltron looks for {} "
                  "(write {}.snd)",
                  words[0]);
    if (words.size() > 1 && words[1] == "-")
        rtl::hint("{} is a folder named '-'; these programs do not read or write standard streams as files",
                  words[1]);
    else if (words.size() > 1 && is_late_host_option(words[1]))
        rtl::hint("host options go before the program's arguments: {} is taken as the output directory", words[1]);
    if (words.size() > 2 && is_late_host_option(words[2]))
        rtl::hint("host options go before the program's arguments: {} is a third word, hence the syntax", words[2]);
    else if (words.size() > 2)
        rtl::hint("{} is a third word, hence the syntax: veltron takes a .snd file and an output directory, and a "
                  "name holds no blank",
                  words[2]);
}

// Returns only with one or two words; any other number ends the program here.
Arguments parse_arguments(const std::string& command_tail)
{
    const std::vector<std::string> words = split_arguments(command_tail);
    // Hints come before the count check, since error_stop does not return and a third word would
    // otherwise get no explanation.
    hint_misread_words(words);
    if (words.empty() || words.size() > 2)
        error_stop("Syntax:", "  VELTRON <.snd file> [<output directory>]");
    Arguments arguments;
    arguments.input_name = words[0];
    // "piano" becomes "piano.snd", while "piano.old" stays as it is. The search covers the whole
    // path, so a dot in a folder name also keeps ".snd" from being added.
    if (arguments.input_name.find('.') == std::string::npos)
        arguments.input_name += ".snd";
    arguments.output_directory = words.size() == 2 ? words[1] : ".";
    return arguments;
}

}  // namespace

void program_main(const std::string& command_tail, const ExtraOutputs& extra)
{
    rtl::console_write_line("");
    rtl::console_write_line("Veltron - DeskMate .snd to Amiga .mod sample conversion program");
    rtl::console_write_line("");

    const std::string start_directory = dos::current_directory();
    // The lambda holds its own copy of the path, so it does not depend on this function's local
    // variable when it runs.
    rtl::add_exit_procedure([start_directory] { exit_cleanup(start_directory); });

    const Arguments arguments = parse_arguments(command_tail);
    SndContents contents;
    // Must precede the change of directory, because a relative input name is meant from the
    // starting directory.
    read_snd(arguments.input_name, contents);

    enter_output_directory(arguments.output_directory);
    rtl::console_write_line("Writing to directory \"" + arguments.output_directory + "\":");
    const std::string base = base_name(arguments.input_name);
    std::vector<ModuleNote> module_notes;
    int written_count = 0;
    // Notes are numbered from 1 by their place in the file, and a skipped note still uses up its
    // number: with base "piano" and note 2 skipped, the files are named from "piano" and "piano3".
    for (int index = 1; index <= contents.note_count; ++index) {
        const std::optional<WrittenNote> written = process_note(
            arguments.output_directory, note_file_name(base, index), contents.note_table[index - 1]);
        if (!written)
            continue;
        ++written_count;
        // One rate serves both extra outputs, so the .wav's pitch and the module's key rest on the
        // same tuning.
        const double sounding_rate = sounding_rate_hz(extra.tuning, written->record.pitch, contents.sample_rate_hz);
        if (extra.wav)
            write_wav(arguments.output_directory, *written, wav_rate_hz(contents.sample_rate_hz), sounding_rate);
        if (extra.mod)
            module_notes.push_back({*written, index, tracker_key(sounding_rate)});
    }
    // write_module needs at least one note; the list is empty when no module was asked for or
    // every note was skipped.
    if (!module_notes.empty())
        write_module(arguments.output_directory, base, module_notes);
    // Every note skipped: the run ends as a complete one does, but nothing
    // was converted.
    if (written_count == 0)
        rtl::report_file_failure(arguments.input_name, "no note written");
    rtl::console_write_line("Done.");
}

}  // namespace veltron
