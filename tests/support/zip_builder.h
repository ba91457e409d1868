// The tests' builder of zip archives with stored files: local headers, the
// central directory and its end record, each field open to a test that
// needs it wrong.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk_image/crc32.h"

namespace zip_builder {

inline std::string u16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string u32(std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

inline std::uint32_t crc32_of(const std::string& bytes)
{
    disk_image::Crc32 crc;
    crc.add(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return crc.value();
}

struct Member {
    std::string name;
    std::string packed;  // the bytes as stored in the archive
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t size = 0;  // the size inflated
    std::uint32_t crc = 0;
};

// A file stored as it is.
inline Member stored(const std::string& name, const std::string& bytes)
{
    return {name, bytes, 0, 0, static_cast<std::uint32_t>(bytes.size()), crc32_of(bytes)};
}

// Deflate's bits, packed from the least significant bit of each byte on.
class BitWriter {
public:
    void put(std::uint32_t value, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    // A prefix code goes out from its most significant bit on.
    void put_code(std::uint32_t code, unsigned length)
    {
        for (unsigned i = length; i-- > 0;)
            bit((code >> i) & 1);
    }
    std::string bytes() const { return m_bytes; }

private:
    void bit(std::uint32_t value)
    {
        if (m_used == 0)
            m_bytes.push_back('\0');
        m_bytes.back() = static_cast<char>(m_bytes.back() | value << m_used);
        m_used = (m_used + 1) % 8;
    }
    std::string m_bytes;
    unsigned m_used = 0;
};

// One final block of deflate's fixed code: each byte a literal, and a run
// of one byte a copy from one byte back.
inline std::string deflate_fixed(const std::string& bytes)
{
    static constexpr unsigned kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr unsigned kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    BitWriter out;
    const auto symbol = [&out](unsigned value) {
        if (value < 144)
            out.put_code(0x30 + value, 8);
        else if (value < 256)
            out.put_code(0x190 + value - 144, 9);
        else if (value < 280)
            out.put_code(value - 256, 7);
        else
            out.put_code(0xC0 + value - 280, 8);
    };
    out.put(1, 1);  // the final block
    out.put(1, 2);  // of the fixed code
    for (std::size_t at = 0; at < bytes.size();) {
        symbol(static_cast<std::uint8_t>(bytes[at]));
        std::size_t run = 0;
        while (at + 1 + run < bytes.size() && run < 258 && bytes[at + 1 + run] == bytes[at])
            ++run;
        at += 1;
        if (run < 3)
            continue;
        unsigned index = 28;
        while (kLengthBase[index] > run)
            --index;
        symbol(257 + index);
        out.put(static_cast<std::uint32_t>(run - kLengthBase[index]), kLengthExtra[index]);
        out.put_code(0, 5);  // distance 1
        at += run;
    }
    symbol(256);
    return out.bytes();
}

// A file deflated by deflate_fixed.
inline Member deflated(const std::string& name, const std::string& bytes)
{
    return {name, deflate_fixed(bytes), 8, 0, static_cast<std::uint32_t>(bytes.size()), crc32_of(bytes)};
}

inline std::string archive(const std::vector<Member>& members, const std::string& comment = "")
{
    std::string body, directory;
    for (const Member& m : members) {
        const std::string common = u16(20) + u16(m.flags) + u16(m.method) + u16(0) + u16(0x21) + u32(m.crc) +
                                   u32(static_cast<std::uint32_t>(m.packed.size())) + u32(m.size) +
                                   u16(static_cast<std::uint32_t>(m.name.size())) + u16(0);
        directory += u32(0x02014B50) + u16(20) + common + u16(0) + u16(0) + u16(0) + u32(0) +
                     u32(static_cast<std::uint32_t>(body.size())) + m.name;
        body += u32(0x04034B50) + common + m.name + m.packed;
    }
    const auto count = static_cast<std::uint32_t>(members.size());
    return body + directory + u32(0x06054B50) + u16(0) + u16(0) + u16(count) + u16(count) +
           u32(static_cast<std::uint32_t>(directory.size())) + u32(static_cast<std::uint32_t>(body.size())) +
           u16(static_cast<std::uint32_t>(comment.size())) + comment;
}

}  // namespace zip_builder
