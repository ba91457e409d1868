/*
 * Starts a program in a forked child, wires its standard streams to pipes or a pseudo-terminal,
 * and collects what it writes until every stream has ended. All set-up that can throw happens
 * before the fork. The parent then closes its copies of the child's ends, because the poll loop
 * finishes only when the last writer of each stream is gone. The child is reaped after that, so
 * its exit code is read once its output is complete.
 */
#include "tests/support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/child_environment.h"

namespace test_support {

ProcessResult run_process(const std::string& program, const ProcessOptions& options)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these descriptors out of the new program; the copies made by dup2 do not
    // carry the flag. Without it the child would hold the writing end of its own standard input
    // and never see it end.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // These vectors own the texts, so they must stay alive and unchanged until execve has used the
    // pointers.
    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env_texts = child_environment(options.env);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);

    int closed_pipe[2] = {-1, -1};
    if (options.stdout_to_closed_pipe) {
        if (pipe2(closed_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // Closed before the fork, so no process holds a reader: the program's first write meets
        // SIGPIPE, or EPIPE if it ignores that signal.
        close(closed_pipe[0]);
    }

    int master = -1;
    int slave = -1;
    if (options.stderr_on_terminal || options.stdout_on_terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = options.terminal_columns;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
    }

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        if (options.stdout_to_dev_full) {
            // Every write to /dev/full fails with ENOSPC, as on a full disk.
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
        } else if (options.stdout_to_closed_pipe) {
            dup2(closed_pipe[1], STDOUT_FILENO);
        } else {
            dup2(out_pipe[1], STDOUT_FILENO);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        // Comes after the pipe and /dev/full cases, so the terminal wins when several are asked
        // for.
        if (options.stdout_on_terminal)
            dup2(slave, STDOUT_FILENO);
        if (options.stderr_on_terminal)
            dup2(slave, STDERR_FILENO);
        // _exit leaves without running the test process's exit handlers or flushing its copied
        // buffers. 126 stands for a folder that could not be entered, 127 for a program that could
        // not be started.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (closed_pipe[1] >= 0)
        close(closed_pipe[1]);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (slave >= 0)
        close(slave);

    ProcessResult result;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    if (options.stdin_data.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    // A pseudo-terminal reads as ended (EIO) once the program has closed it.
    bool open[3] = {true, true, master >= 0};
    std::string* const sinks[3] = {&result.out, &result.err, &result.terminal};
    const int read_fds[3] = {out_pipe[0], err_pipe[0], master};
    while (open[0] || open[1] || open[2]) {
        // poll skips negative descriptors and leaves their revents at 0, so an ended stream keeps
        // its slot and the indexes still match sinks.
        pollfd fds[4] = {{open[0] ? read_fds[0] : -1, POLLIN, 0},
                         {open[1] ? read_fds[1] : -1, POLLIN, 0},
                         {open[2] ? read_fds[2] : -1, POLLIN, 0},
                         {in_fd, POLLOUT, 0}};
        if (poll(fds, 4, -1) < 0)
            continue;
        char buffer[65536];
        for (int i = 0; i < 3; ++i) {
            // Not only POLLIN counts: a hangup must also reach read, whose result of 0 or less
            // marks the stream as ended.
            if (fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                open[i] = false;
                continue;
            }
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        }
        if (in_fd >= 0 && fds[3].revents != 0) {
            // A child that ends before it has read all its input closes the
            // pipe: the write then fails with EPIPE instead of ending the test.
            signal(SIGPIPE, SIG_IGN);
            const ssize_t n = write(in_fd, options.stdin_data.data() + written, options.stdin_data.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // Closing the writing end is how the program learns that its input is over.
            if (n <= 0 || written == options.stdin_data.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (master >= 0)
        close(master);

    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by SIGKILL (9) gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace test_support
