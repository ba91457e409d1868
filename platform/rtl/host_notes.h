// What a program tells the host that runs it, beyond its output and its
// exit code: a hint on a word of its command line that it read otherwise
// than a user may have meant, and the message of each refusal or error it
// met, whether it ends on it or goes on. The host shows them as its own
// notices, when and where it chooses; they change nothing that the program
// writes, and with no one listening they go nowhere.
#pragma once

#include <string>
#include <string_view>

#include "seams/notify.h"

namespace rtl {

// The notes of one program, each one line without a line end.
class HostNotes {
public:
    // reason: why the failure handed just before it failed, in the host's
    // words; the host shows it as a hint where it does not show failures.
    enum class Kind { hint, failure, reason };
    // Each note, as the program hands it.
    seams::Notify<Kind, const std::string&>& on_note() { return m_on_note; }
    void hand(Kind kind, const std::string& line) const { m_on_note(kind, line); }

private:
    seams::Notify<Kind, const std::string&> m_on_note;
};

// A hint: its text, with the word in place of each "{}", shown as the host
// shows a user's words (escaped and cut).
void hint(std::string_view text, std::string_view word);
// A failure: the message of a refusal or an error as the program wrote it,
// lines ended by CR LF.
void report_failure(std::string_view message);
// A failure on one file: "FILE: MESSAGE", the name shown as the host shows
// a user's words, the message as for report_failure.
void report_file_failure(std::string_view file, std::string_view message);
// A failure on one file with the reason that the message leaves out:
// "FILE: MESSAGE (REASON)", and the reason alone ("FILE: REASON") as a
// hint where failures are not shown, unless the program has hinted at it
// itself.
void report_file_refusal(std::string_view file, std::string_view message, std::string_view reason,
                         bool hinted = false);
// The same for a file that DOS could not open or create, with the host's
// reason for it as DOS's last call keeps it (as report_file_failure where
// the host gave none).
void report_host_file_failure(std::string_view file, std::string_view message, bool hinted = false);

// A message as a program wrote it, lines ended by CR LF, as one line: each
// line without its surrounding blanks, the lines that hold more than
// blanks joined by one blank.
std::string message_line(std::string_view message);

}  // namespace rtl
