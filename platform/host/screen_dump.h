// The screen dump file behind VPC_SCREEN_DUMP: the text screen as it stood
// at each wait for a key, for tests and demonstrations.
//
// Each screen is its 25 lines, blanks at their ends left out, each ending
// in LF, then a line holding only a form feed (0Ch). A screen is added only
// when it differs from the one before. Each run starts the file afresh.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace host {

class ScreenDump {
public:
    // Starts the file afresh; none, and the reason in error, when it cannot
    // be created.
    static std::unique_ptr<ScreenDump> create(const std::string& path, std::string& error);

    // Adds the screen (its 25 lines as text) unless it is the last one added.
    void record(const std::string& screen);

private:
    explicit ScreenDump(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
    std::string m_last;
};

}  // namespace host
