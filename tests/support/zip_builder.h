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
