/*
 * Sorts each note as it arrives: hints and reasons join one queue, while a failure first empties
 * that queue and is then said at once, so the lines appear in the order they were raised.
 */
#include "platform/run/program_notices.h"

namespace run {

void ProgramNotices::show(std::string program_name, bool hints, bool failures)
{
    m_program_name = std::move(program_name);
    m_show_hints = hints;
    m_show_failures = failures;
}

void ProgramNotices::take(rtl::HostNotes::Kind kind, const std::string& line)
{
    switch (kind) {
    case rtl::HostNotes::Kind::hint:
        if (m_show_hints)
            m_pending_hints.push_back(m_program_name + ": " + line);
        return;
    case rtl::HostNotes::Kind::failure:
        // Recorded whether or not the line is shown, as the exit code may depend on it.
        m_failure_met = true;
        write_pending_hints();
        if (m_show_failures)
            m_channel.say(m_program_name + ": " + line);
        return;
    case rtl::HostNotes::Kind::reason:
        if (m_show_hints && !m_show_failures)
            m_pending_hints.push_back(m_program_name + ": " + line);
        return;
    }
}

void ProgramNotices::program_output(std::string_view text)
{
    // Empty text leaves the flag as it was. After "Level: " hints are held back; after "Done\r\n"
    // they may go.
    if (!text.empty())
        m_output_at_line_start = text.back() == '\n';
}

void ProgramNotices::program_waits()
{
    if (m_output_at_line_start)
        write_pending_hints();
}

void ProgramNotices::program_ends() { write_pending_hints(); }

void ProgramNotices::write_pending_hints()
{
    for (const std::string& hint : m_pending_hints)
        m_channel.say(hint);
    m_pending_hints.clear();
}

}  // namespace run
