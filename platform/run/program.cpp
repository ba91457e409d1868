#include "platform/run/program.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "platform/dos/dos.h"
#include "platform/run/session.h"
#include "platform/pc/board.h"

namespace run {

namespace {

void on_interrupt_signal(int) { dos::request_break(); }

void on_terminate_signal(int) { pc::request_stop_key(); }

void install_break_signal()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // A closed pipe on standard output makes the write fail, as a DOS write
    // to a full device does, so the program ends down its own error path
    // (clean-up first) instead of being killed in the middle.
    signal(SIGPIPE, SIG_IGN);
}

void install_stop_key_signals()
{
    struct sigaction action {};
    action.sa_handler = on_terminate_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void report_runtime_error(int number)
{
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03d\r\n", number);
    const ssize_t ignored = ::write(STDERR_FILENO, line, std::char_traits<char>::length(line));
    (void)ignored;
}

}  // namespace

std::string command_tail(int argc, char** argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    return tail;
}

int run_program(int argc, char** argv, const ProgramMain& program, const ProgramOptions& options)
{
    const config::SettingsResult settings = config::read_settings(config::process_environment());
    if (!settings.error.empty()) {
        std::fprintf(stderr, "%s\n", settings.error.c_str());
        return 2;
    }
    Session session(settings.settings);
    if (!session.host.start_error().empty()) {
        std::fprintf(stderr, "%s\n", session.host.start_error().c_str());
        return 2;
    }
    if (options.reads_keyboard)
        session.host.open_terminal();
    install_break_signal();
    if (options.terminate_signals_press_a_key)
        install_stop_key_signals();

    dos::ProgramEnd outcome;
    try {
        program(command_tail(argc, argv));
    } catch (const dos::ProgramEnd& end) {
        outcome = end;
    } catch (const std::bad_alloc&) {
        outcome = dos::ProgramEnd{dos::kRuntimeHeapOverflow, true};
    }
    outcome = session.dos.exit_chain.run(outcome);
    session.host.close_terminal();
    if (outcome.runtime_error)
        report_runtime_error(outcome.exit_code);
    return outcome.exit_code;
}

}  // namespace run
