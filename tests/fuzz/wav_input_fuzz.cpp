// The host's WAV reader for the DAC's input on any bytes: each input becomes
// a file that the reader opens; a file it accepts is read at two sampling
// rates across its end, and started again as a new recording starts it.
// A refusal must say why.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/wav_source.h"

namespace {

// A file in /tmp for the run's whole length, removed at its end.
struct TempFile {
    TempFile() : path("/tmp/fuzz-wav-input-XXXXXX")
    {
        const int fd = mkstemp(path.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string path;
};

const TempFile g_input;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(g_input.path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    std::string error;
    const auto source = host::WavFileSource::open(g_input.path, error);
    if (!source) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::vector<std::uint8_t> samples(4096);
    source->read(samples.data(), samples.size(), 5000.0);
    source->read(samples.data(), samples.size(), 44100.0);
    source->recording_starts();
    source->read(samples.data(), samples.size(), 22050.0);
    return 0;
}
