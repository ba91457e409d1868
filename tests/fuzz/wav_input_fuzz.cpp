// The host's WAV reader for the DAC's input on any bytes: each input becomes
// a file that the reader opens; a file it accepts is read at two sampling
// rates across its end, and started again as a new recording starts it.
// A refusal must say why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/wav_source.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz_files::RunFolder folder;
    const std::string path = folder.file("input.wav");
    fuzz_files::write_input(path, data, size);

    host::RunFiles run_files;
    std::string error;
    const auto source = devices::WavFileSource::open(path, run_files, error);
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
