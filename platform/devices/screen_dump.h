// The screen dump file behind VPC_SCREEN_DUMP: the text screen as it stood
// at each wait for a key, for tests and demonstrations.
//
// Each screen is its 25 lines, blanks at their ends left out, each ending
// in LF, then a line holding only a form feed (0Ch). A screen is added only
// when it differs from the one before. The file is one of the run's outputs
// (run_files.h), held for the whole run: an existing one starts afresh at
// the run's first screen, so a run that shows none leaves it as it was, and
// a new one is created only then (its path planned for the run meanwhile),
// so a run that shows none, or is refused, leaves none. It lies on the
// host's own file system.
#pragma once

#include <memory>
#include <string>

#include "platform/host/files/run_files.h"

namespace devices {

class ScreenDump {
public:
    // Takes the file as the run's output, or checks the path of a new one;
    // none, and the reason in error, when it cannot be had.
    static std::unique_ptr<ScreenDump> create(const std::string& path, host::RunFiles& run_files, std::string& error);
    ~ScreenDump();
    ScreenDump(const ScreenDump&) = delete;
    ScreenDump& operator=(const ScreenDump&) = delete;

    // Adds the screen (its 25 lines as text) unless it is the last one added.
    void record(const std::string& screen);

private:
    ScreenDump(host::OutputFile& output, std::string path, host::RunFiles& run_files);
    void take(host::OutputFile& output);
    // Creates a new file, or empties the one that was there: the first
    // screen's step. False when the file cannot be had or emptied.
    bool begin();

    std::unique_ptr<host::File> m_file;
    std::string m_path;
    bool m_is_regular = false;
    host::RunFiles& m_run_files;
    host::RunFiles::Hold m_hold = host::RunFiles::kNoHold;
    bool m_begun = false;
    bool m_failed = false;  // what follows a failed write would not read true
    std::string m_last;
};

}  // namespace devices
