// The post-processor's header walk, and the conversion behind it, on any
// bytes: each input becomes a .wav file that a fresh DOS session opens and
// converts, with the answers taken from the input's length. Every end must
// come through the program's own way of ending.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/exit_chain.h"
#include "platform/run/session.h"
#include "zinto/command_line.h"
#include "zinto/conversion.h"
#include "zinto/header_reader.h"
#include "zinto/report.h"
#include "zinto/storage.h"

namespace {

// A file in /tmp for the run's whole length, removed at its end.
struct TempFile {
    explicit TempFile(const char* stem) : path(std::string("/tmp/") + stem + "-XXXXXX")
    {
        const int fd = mkstemp(path.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string path;
};

const TempFile g_input("fuzz-wav-in");
const TempFile g_output("fuzz-wav-out");
const std::string g_command_tail = g_input.path + " " + g_output.path;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(g_input.path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    run::Session session(config::Settings{});
    session.dos.standard_output = [](std::string_view) { return true; };
    try {
        zinto::reset_storage();
        zinto::parse_command_line(g_command_tail);
        zinto::read_wav_header();
        zinto::print_report();
        zinto::answers = {(size & 1) != 0, (size & 2) != 0, (size & 4) != 0};
        zinto::write_output_header();
        zinto::convert_data();
    } catch (const dos::ProgramEnd&) {
    }
    return 0;
}
