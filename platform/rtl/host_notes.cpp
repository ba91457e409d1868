/*
 * Builds one-line notes and hands them to the notes of the program that runs now, which current()
 * gives, so a run time must be current before a call. A user's words and file names go through
 * facts::shown_text and program messages through message_line, while a reason goes in as given.
 */
#include "platform/rtl/host_notes.h"

#include "facts/shown_text.h"
#include "platform/dos/dos.h"
#include "platform/rtl/run_time.h"

namespace rtl {

void hint(std::string_view text, std::string_view word)
{
    constexpr std::string_view kWordPlace = "{}";
    const std::string shown = facts::shown_text(word);
    std::string line;
    std::size_t start = 0;
    // The search goes on in text behind each place, not in the line being built, so a "{}" within
    // the word itself stays as it is. For "no {} here" and a word shown as x, the pieces "no ",
    // "x" and " here" make "no x here".
    for (std::size_t place = text.find(kWordPlace); place != std::string_view::npos;
         place = text.find(kWordPlace, start)) {
        line.append(text.substr(start, place - start));
        line += shown;
        start = place + kWordPlace.size();
    }
    line.append(text.substr(start));
    current().notes.hand(HostNotes::Kind::hint, line);
}

void report_failure(std::string_view message) { current().notes.hand(HostNotes::Kind::failure, message_line(message)); }

void report_file_failure(std::string_view file, std::string_view message)
{
    current().notes.hand(HostNotes::Kind::failure, facts::shown_text(file) + ": " + message_line(message));
}

void report_file_refusal(std::string_view file, std::string_view message, std::string_view reason, bool hinted)
{
    const std::string shown = facts::shown_text(file);
    current().notes.hand(HostNotes::Kind::failure,
                         shown + ": " + message_line(message) + " (" + std::string(reason) + ")");
    // This comes second because a reason note refers to the failure handed just before it.
    if (!hinted)
        current().notes.hand(HostNotes::Kind::reason, shown + ": " + std::string(reason));
}

void report_host_file_failure(std::string_view file, std::string_view message, bool hinted)
{
    // The reason is that of DOS's last call, so callers report before they make another one.
    const std::string reason = dos::last_host_failure().reason;
    if (reason.empty())
        report_file_failure(file, message);
    else
        report_file_refusal(file, message, reason, hinted);
}

std::string message_line(std::string_view message)
{
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    std::string line;
    std::size_t start = 0;
    // At start == size one last pass finds an empty piece, and end + 1 then ends the loop. CR LF
    // also leaves an empty piece between its two characters, which the test last > first drops: "A
    // \r\n\r\n B" becomes "A B".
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
        if (last > first) {
            if (!line.empty())
                line += ' ';
            line.append(message.substr(first, last - first));
        }
        start = end + 1;
    }
    return line;
}

}  // namespace rtl
