// The one way the host's lines reach standard error during a run: the
// notices of its devices, the program's notes, what ends a run from
// outside the program, and the virtual machine's own lines. While a text
// screen is shown on the terminal a line waits there until the terminal is
// given back; elsewhere the live status line is cleared first, so that the
// line stands on its own.
#pragma once

#include <string>

#include "platform/sound/sample_stream.h"

namespace run {

class HostMeter;
class TerminalScreen;

class NoticeChannel {
public:
    NoticeChannel(const TerminalScreen& terminal, HostMeter& meter) : m_terminal(terminal), m_meter(meter) {}
    NoticeChannel(const NoticeChannel&) = delete;
    NoticeChannel& operator=(const NoticeChannel&) = delete;

    // One line, without its line end; an empty one says nothing.
    void say(const std::string& line);
    // say, as a host device that fails during the run is given it.
    sound::LateNotice late_notice();

private:
    const TerminalScreen& m_terminal;
    HostMeter& m_meter;
};

}  // namespace run
