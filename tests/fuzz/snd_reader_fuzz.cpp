// Feeds arbitrary bytes to the .snd reader as a file, in a fresh DOS session
// each time, and checks what the reader accepts against the loop region
// rules. The only file written is the input, inside a private temp folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/dos.h"
#include "platform/run/session.h"
#include "tests/fuzz/fuzz_files.h"
#include "veltron/loop_region.h"
#include "veltron/snd_reader.h"

namespace {

void check_accepted_note(const veltron::NoteRecord& note)
{
    if (note.data_length < 1 || note.data_length > veltron::kMaxNoteBytes)
        std::abort();
    veltron::NoteRecord working = note;
    const veltron::LoopRegion loop = veltron::loop_region(working);
    if (working.data_length % 2 != 0 || working.data_length > note.data_length)
        std::abort();
    // A repeat ends with the last word of the .sam file.
    if (loop.looped && loop.repeat_start + loop.repeat_length - 1 != working.data_length / 2)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz_files::RunFolder folder;
    static const std::string input = folder.file("input.snd");
    fuzz_files::write_input(input, data, size);

    const fuzz_files::ConsoleFile console(folder);
    run::Session session(config::Settings{}, dos::StandardStreams{console.fd(), console.fd(), console.fd(), false});
    veltron::SndContents contents;
    try {
        if (veltron::detect_layout(input) == veltron::Layout::linked)
            veltron::read_linked_snd(input, contents);
        else
            veltron::read_compact_snd(input, contents);
    } catch (const dos::ProgramEnd&) {
        return 0;
    }
    for (int i = 0; i < contents.note_count; ++i) {
        if (contents.note_table[i].valid)
            check_accepted_note(contents.note_table[i]);
    }
    return 0;
}
