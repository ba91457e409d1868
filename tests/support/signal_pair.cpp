/*
 * Feeds a program its whole input, watches its output for a text, and some time later sends it two
 * closely spaced signals. One poll loop does both the reading and the timing: sighting the text
 * sets a deadline, and the poll timeout shrinks towards it. If both output streams end before the
 * deadline, nothing is sent and the result says so. The child is reaped only after the loop, so
 * its process id cannot have passed to another process when the signals go out.
 */
#include "tests/support/signal_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/child_environment.h"

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

void send_pair(pid_t pid, const SignalPairRun& run)
{
    // The gap is counted from after the first kill returns. Spinning avoids the wake-up delay of a
    // sleep, which could exceed a gap of microseconds.
    kill(pid, run.first);
    const Clock::time_point second_at = Clock::now() + run.gap;
    while (Clock::now() < second_at) {
    }
    kill(pid, run.second);
}

}  // namespace

SignalPairResult run_with_signal_pair(const std::string& program, const SignalPairRun& run)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (write(in_pipe[1], run.stdin_data.data(), run.stdin_data.size()) !=
        static_cast<ssize_t>(run.stdin_data.size()))
        throw std::runtime_error("standard input does not fit in the pipe");
    // With the writing end closed before the fork, the child reads the stored bytes and then the
    // end of input.
    close(in_pipe[1]);

    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env_texts = child_environment(run.env);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    SignalPairResult result;
    bool open[2] = {true, true};
    std::string* const sinks[2] = {&result.out, &result.err};
    const int read_fds[2] = {out_pipe[0], err_pipe[0]};
    bool seen = false;
    Clock::time_point seen_at;
    while (open[0] || open[1]) {
        int timeout_ms = -1;
        if (seen && !result.sent) {
            // Rounded up so that poll does not wake just short of the deadline: 2.3 ms left waits
            // 3 ms. A deadline already passed is raised to 0, since a negative timeout would make
            // poll wait without limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(seen_at + run.delay - Clock::now());
            timeout_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd fds[2] = {{open[0] ? read_fds[0] : -1, POLLIN, 0}, {open[1] ? read_fds[1] : -1, POLLIN, 0}};
        if (poll(fds, 2, timeout_ms) < 0)
            continue;
        // The clock is asked again because poll also returns early when output arrives.
        if (seen && !result.sent && Clock::now() >= seen_at + run.delay) {
            result.text_to_first = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - seen_at);
            send_pair(pid, run);
            result.sent = true;
        }
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                open[i] = false;
                continue;
            }
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        }
        // The search covers all output so far, so a text split over two reads is still found. An
        // empty text matches after the first poll that succeeds.
        if (!seen && result.out.find(run.after_output) != std::string::npos) {
            seen = true;
            seen_at = Clock::now();
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by SIGTERM (15) gives 143.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace test_support
