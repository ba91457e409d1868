// The terminal key decoder on any bytes. Besides never reading past its
// input, it must give the same keys whether the bytes arrive at once or cut
// in two at any point, as reads from a terminal cut them: the first piece
// decoded with more to follow, the rest decoded from where it stopped.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/ansi/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t cut = data[0] % size;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const ansi::DecodedKeys whole = ansi::decode_keys(bytes, false);
    if (whole.consumed != bytes.size())
        std::abort();

    const std::size_t first_length = cut < bytes.size() ? cut : bytes.size();
    const ansi::DecodedKeys first = ansi::decode_keys(bytes.substr(0, first_length), true);
    if (first.consumed > first_length)
        std::abort();
    const ansi::DecodedKeys rest = ansi::decode_keys(bytes.substr(first.consumed), false);

    std::vector<ansi::TerminalKey> pieced = first.keys;
    pieced.insert(pieced.end(), rest.keys.begin(), rest.keys.end());
    if (pieced != whole.keys)
        std::abort();
    return 0;
}
