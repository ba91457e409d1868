// The character devices in DOS's handle table. Handles 0 to 2 are the
// host's standard streams: input, output and error. Where standard input is
// a terminal it is the console, whose keys come from the BIOS keyboard
// (int 16h), as DOS's CON reads them: the machine's keyboard is fed from
// the terminal and from the scripted keys alike, and nothing here reads
// the terminal itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/result.h"
#include "seams/notify.h"

namespace dos {

class Device {
public:
    virtual ~Device() = default;
    virtual Result<std::uint16_t> read(void* buffer, std::uint16_t count) = 0;
    virtual Result<std::uint16_t> write(const void* buffer, std::uint16_t count) = 0;
};

// The host descriptors that stand at handles 0 to 2, and whether the one
// at standard input is a terminal (so that the console reads it).
struct StandardStreams {
    int input = 0;
    int output = 1;
    int error = 2;
    bool input_is_terminal = false;
};

// A stream of the host: bytes as they come and go. A write that fails
// after some bytes stored gives the shorter count, as a full device does.
class HostStream : public Device {
public:
    explicit HostStream(int fd) : m_fd(fd) {}

    // A read waits for input; a Ctrl-C from the host that comes meanwhile
    // goes to the break handler at once.
    Result<std::uint16_t> read(void* buffer, std::uint16_t count) override;
    Result<std::uint16_t> write(const void* buffer, std::uint16_t count) override;

    // Told the bytes of every write before they go out.
    seams::Notify<std::string_view>& before_write() { return m_before_write; }

private:
    int m_fd;
    seams::Notify<std::string_view> m_before_write;
};

// The console at a terminal. Each byte read is the character of one key
// from int 16h, waiting for it; keys that type no character (arrows,
// function keys, Ctrl-Break's empty word) are passed over, and a Ctrl-C is
// DOS's break. Writes go to the terminal.
class Console : public HostStream {
public:
    using HostStream::HostStream;

    Result<std::uint16_t> read(void* buffer, std::uint16_t count) override;

    // Told true when a read starts to wait for keys, and false when the
    // outermost read has ended, however it ended: the terminal is the
    // keyboard for that long.
    seams::Notify<bool>& on_reading() { return m_on_reading; }
    bool reading() const { return m_depth > 0; }

    // Holds the console reading for its lifetime: a line read of many
    // keys is one read.
    class Reading {
    public:
        explicit Reading(Console& console);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        Console& m_console;
    };

private:
    seams::Notify<bool> m_on_reading;
    int m_depth = 0;
};

}  // namespace dos
