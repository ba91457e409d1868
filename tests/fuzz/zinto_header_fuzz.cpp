// The post-processor's header walk, and the conversion behind it, on any
// bytes: each input becomes a .wav file that a fresh DOS session opens and
// converts, with the answers taken from the input's length. Every end must
// come through the program's own way of ending.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/run/session.h"
#include "tests/fuzz/fuzz_files.h"
#include "zinto/command_line.h"
#include "zinto/conversion.h"
#include "zinto/header_reader.h"
#include "zinto/report.h"
#include "zinto/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz_files::RunFolder folder;
    static const std::string input = folder.file("in.wav");
    static const std::string command_tail = input + " " + folder.file("out.wav");
    fuzz_files::write_input(input, data, size);

    const fuzz_files::ConsoleFile console(folder);
    run::Session session(config::Settings{}, dos::StandardStreams{console.fd(), console.fd(), console.fd(), false});
    try {
        zinto::reset_storage();
        zinto::parse_command_line(command_tail);
        zinto::read_wav_header();
        zinto::print_report();
        zinto::answers = {(size & 1) != 0, (size & 2) != 0, (size & 4) != 0};
        zinto::write_output_header();
        zinto::convert_data();
    } catch (const dos::ProgramEnd&) {
    }
    return 0;
}
