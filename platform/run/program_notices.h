// The host's side of a program's notes (HostNotes in rtl/host_notes.h): each a
// line "PROGRAM: TEXT" on standard error, through the notice channel among
// the host's own notices.
//
// A hint waits until the program's standard output stands at the start of
// a line and the program waits or ends, so that it follows the program's
// reply to its command line and never lands inside one of its lines. A
// failure is shown when it comes, after the hints before it, and is
// remembered for the exit code; the host's reason for it waits as a hint
// does, and only where failures are not shown. Until the run says which to
// show, none is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/host_notes.h"
#include "platform/run/notice_channel.h"

namespace run {

class ProgramNotices {
public:
    explicit ProgramNotices(NoticeChannel& channel) : m_channel(channel) {}

    // Which notes to show, under the program's name.
    void show(std::string program_name, bool hints, bool failures);

    void take(rtl::HostNotes::Kind kind, const std::string& line);
    // What the program wrote on standard output.
    void program_output(std::string_view text);
    // A turn of a wait of the program, and its end.
    void program_waits();
    void program_ends();

    bool failure_met() const { return m_failure_met; }

private:
    void write_pending_hints();

    NoticeChannel& m_channel;
    std::string m_program_name;
    bool m_show_hints = false;
    bool m_show_failures = false;
    std::vector<std::string> m_pending_hints;
    bool m_output_at_line_start = true;
    bool m_failure_met = false;
};

}  // namespace run
