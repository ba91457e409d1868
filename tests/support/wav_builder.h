// The tests' one builder of .wav files: a preamble, any chunks in any order
// with true or made-up sizes, and little-endian sample data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace wav_builder {

inline std::string u16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

inline std::string u32(std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A chunk whose size field says what its body holds.
inline std::string chunk(const std::string& id, const std::string& body) { return id + u32(static_cast<std::uint32_t>(body.size())) + body; }

// A chunk with a size field of its own choosing.
inline std::string chunk_sized(const std::string& id, std::uint32_t size, const std::string& body)
{
    return id + u32(size) + body;
}

struct Format {
    std::uint16_t channels = 2;
    std::uint32_t sample_rate = 22050;
    std::uint16_t bits_per_sample = 16;
    std::uint16_t format_tag = 1;
};

inline std::string fmt_body(const Format& f)
{
    const std::uint16_t align = static_cast<std::uint16_t>((f.bits_per_sample + 7) / 8 * f.channels);
    return u16(f.format_tag) + u16(f.channels) + u32(f.sample_rate) + u32(f.sample_rate * align) + u16(align) +
           u16(f.bits_per_sample);
}

inline std::string fmt_chunk(const Format& f) { return chunk("fmt ", fmt_body(f)); }

inline std::string riff(std::initializer_list<std::string> chunks)
{
    std::string body = "WAVE";
    for (const auto& c : chunks)
        body += c;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// The plain file: "fmt " then "data" holding the samples.
inline std::string pcm_wav(const Format& f, const std::string& samples)
{
    return riff({fmt_chunk(f), chunk("data", samples)});
}

// Signed samples of width bytes, least significant byte first.
inline std::string samples(std::initializer_list<std::int64_t> values, int width)
{
    std::string out;
    for (std::int64_t v : values) {
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
    }
    return out;
}

inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

}  // namespace wav_builder
