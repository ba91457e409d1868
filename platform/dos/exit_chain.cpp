/*
 * Runs a program's clean-up procedures at its end, and flattens the messages it wrote into single
 * lines.
 */
#include "platform/dos/exit_chain.h"

namespace dos {

ProgramEnd ExitChain::run(ProgramEnd outcome)
{
    while (!m_procedures.empty()) {
        // Taken off the list before it is called, so a procedure that throws is not run again, and
        // one added during the run is run next.
        auto procedure = std::move(m_procedures.back());
        m_procedures.pop_back();
        try {
            procedure();
        } catch (const ProgramEnd& end) {
            outcome = end;
        }
    }
    return outcome;
}

std::string message_line(std::string_view message)
{
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    std::string line;
    std::size_t start = 0;
    while (start <= message.size()) {
        std::size_t end = message.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = message.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && is_blank(message[first]))
            ++first;
        while (last > first && is_blank(message[last - 1]))
            --last;
        // Blank pieces are skipped, including the empty one between CR and LF: " Bad file
        // \r\n\r\nStop" gives "Bad file Stop".
        if (last > first) {
            if (!line.empty())
                line += ' ';
            line.append(message.substr(first, last - first));
        }
        start = end + 1;
    }
    return line;
}

}  // namespace dos
