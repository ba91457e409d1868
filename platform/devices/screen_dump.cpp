/*
 * Appends each changed screen to a file, ending it with a form feed and a newline. Creation either
 * takes an open file at once or registers a plan for the path, and then the first record opens it.
 * From the first failure on, nothing more is written.
 */
#include "platform/devices/screen_dump.h"

#include "facts/shown_text.h"

namespace devices {

std::unique_ptr<ScreenDump> ScreenDump::create(const std::string& path, host::RunFiles& run_files, std::string& error)
{
    host::OutputFile output =
        run_files.open_output(host::host_file_system(), path, host::FileHolder::screen_dump, false);
    if (!output.ok()) {
        error = "cannot create " + facts::shown_text(path) + ": " + host::refusal_reason(output);
        return nullptr;
    }
    return std::unique_ptr<ScreenDump>(new ScreenDump(output, path, run_files));
}

ScreenDump::ScreenDump(host::OutputFile& output, std::string path, host::RunFiles& run_files)
    : m_path(std::move(path)), m_run_files(run_files)
{
    if (output.file)
        take(output);
    else
        run_files.plan(output.new_path, host::FileHolder::screen_dump);
}

ScreenDump::~ScreenDump()
{
    // Both calls are made whichever state was reached; begin may have dropped the plan already.
    m_run_files.release(m_hold);
    m_run_files.drop_plan(host::FileHolder::screen_dump);
}

void ScreenDump::take(host::OutputFile& output)
{
    m_file = std::move(output.file);
    m_is_regular = output.is_regular();
    m_hold = m_run_files.hold(output.status, host::FileHolder::screen_dump, {true, true});
}

bool ScreenDump::begin()
{
    if (!m_file) {
        host::OutputFile output = m_run_files.open_output(host::host_file_system(), m_path, host::FileHolder::screen_dump);
        m_run_files.drop_plan(host::FileHolder::screen_dump);
        if (!output.ok())
            return false;
        take(output);
    }
    // Only a regular file is cut to zero length; anything else, such as a pipe or terminal, is
    // written to as it stands.
    return !m_is_regular || m_file->truncate(0).ok();
}

void ScreenDump::record(const std::string& screen)
{
    if (screen == m_last)
        return;
    // Remembered before the write, so a screen whose write fails is not tried again.
    m_last = screen;
    if (!m_begun) {
        // Set before the attempt, so begin runs once even when it fails.
        m_begun = true;
        m_failed = !begin();
    }
    const std::string text = screen + "\f\n";
    if (!m_failed)
        m_failed = !m_file->write(text.data(), text.size()).ok();
}

}  // namespace devices
