/*
 * Appends text screens to an output file, skipping repeats. create obtains the descriptor from
 * RunFiles, and the object then owns it along with a hold on the file; the RunFiles must outlive
 * it, because the destructor releases that hold.
 */
#include "platform/host/screen_dump.h"

#include <unistd.h>

#include "platform/config/shown_text.h"
#include "platform/host/write_all.h"

namespace host {

std::unique_ptr<ScreenDump> ScreenDump::create(const std::string& path, RunFiles& run_files, std::string& error)
{
    const OutputFile output = run_files.open_output(path);
    if (!output.ok()) {
        error = "cannot create " + config::shown_text(path) + ": " + refusal_reason(output);
        return nullptr;
    }
    return std::unique_ptr<ScreenDump>(new ScreenDump(output, run_files));
}

ScreenDump::ScreenDump(const OutputFile& output, RunFiles& run_files)
    : m_fd(output.fd),
      m_is_regular(output.is_regular()),
      m_run_files(run_files),
      m_hold(run_files.hold(output.st, FileHolder::screen_dump, {true, true}))
{
}

ScreenDump::~ScreenDump()
{
    m_run_files.release(m_hold);
    ::close(m_fd);
}

void ScreenDump::record(const std::string& screen)
{
    // m_last starts empty, so an empty first screen is skipped too and does not empty the file.
    if (screen == m_last)
        return;
    m_last = screen;
    if (!m_begun) {
        m_begun = true;
        // Only a regular file can be cut to length; ftruncate on a character device would fail and
        // stop the dump.
        m_failed = m_is_regular && ftruncate(m_fd, 0) != 0;
    }
    const std::string text = screen + "\f\n";
    if (!m_failed)
        m_failed = !write_all(m_fd, text.data(), text.size()).ok();
}

}  // namespace host
