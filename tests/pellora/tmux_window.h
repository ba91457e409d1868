// A tmux server of a test's own, in which the tester runs in a window of a
// chosen size: keys are sent to it and the pane is read as the terminal
// shows it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace pellora_test {

// A tmux server, removed with the test.
class Tmux {
public:
    // A server of its own for each test, so that none meets the one before
    // it on its way out.
    Tmux()
        : m_program(test_support::find_tool("tmux")),
          m_socket("pellora-test-" + std::to_string(getpid()) + "-" + std::to_string(s_servers++))
    {
    }
    ~Tmux() { run({"kill-server"}); }

    test_support::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"-L", m_socket});
        test_support::ProcessOptions options;
        options.args = args;
        return test_support::run_process(m_program, options);
    }

    std::string pane() const { return run({"capture-pane", "-p", "-t", "pellora"}).out; }
    // The pane with what has scrolled out of it.
    std::string history() const { return run({"capture-pane", "-p", "-S", "-100", "-t", "pellora"}).out; }

    // Runs the script in folder, in a window of this size.
    bool start(const test_support::TempDir& folder, const std::string& script, int columns, int rows) const
    {
        folder.write("run.sh", script);
        return run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s", "pellora",
                    "-c", folder.path(), "sh " + folder.file("run.sh")})
                   .exit_code == 0;
    }

    // Waits until the check holds; a generous limit only keeps a broken run
    // from hanging the suite.
    template <class Check>
    bool wait_for(Check check) const
    {
        for (int i = 0; i < 400; ++i) {
            if (check())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool wait_for_text(const std::string& text) const
    {
        return wait_for([&] { return pane().find(text) != std::string::npos; });
    }

private:
    static inline int s_servers = 0;
    std::string m_program;
    std::string m_socket;
};

}  // namespace pellora_test
