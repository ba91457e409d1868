#include "platform/devices/screen_dump.h"

#include "facts/shown_text.h"

namespace devices {

std::unique_ptr<ScreenDump> ScreenDump::create(const std::string& path, host::RunFiles& run_files, std::string& error)
{
    host::OutputFile output = run_files.open_output(host::host_file_system(), path);
    if (!output.ok()) {
        error = "cannot create " + facts::shown_text(path) + ": " + host::refusal_reason(output);
        return nullptr;
    }
    return std::unique_ptr<ScreenDump>(new ScreenDump(output, run_files));
}

ScreenDump::ScreenDump(host::OutputFile& output, host::RunFiles& run_files)
    : m_file(std::move(output.file)),
      m_is_regular(output.is_regular()),
      m_run_files(run_files),
      m_hold(run_files.hold(output.status, host::FileHolder::screen_dump, {true, true}))
{
}

ScreenDump::~ScreenDump()
{
    m_run_files.release(m_hold);
}

void ScreenDump::record(const std::string& screen)
{
    if (screen == m_last)
        return;
    m_last = screen;
    if (!m_begun) {
        m_begun = true;
        m_failed = m_is_regular && !m_file->truncate(0).ok();
    }
    const std::string text = screen + "\f\n";
    if (!m_failed)
        m_failed = !m_file->write(text.data(), text.size()).ok();
}

}  // namespace devices
