/*
 * Sends a host line to the open terminal if there is one, else to standard error after clearing
 * the status line, which would otherwise share its row.
 */
#include "platform/run/notice_channel.h"

#include <cstdio>

#include "platform/run/host_meter.h"
#include "platform/run/terminal_screen.h"

namespace run {

void NoticeChannel::say(const std::string& line)
{
    if (line.empty())
        return;
    if (host::Terminal* terminal = m_terminal.terminal()) {
        terminal->notice(line);
        return;
    }
    m_meter.clear();
    std::fprintf(stderr, "%s\n", line.c_str());
}

sound::LateNotice NoticeChannel::late_notice()
{
    return [this](const std::string& line) { say(line); };
}

}  // namespace run
