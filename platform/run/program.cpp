#include "platform/run/program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "facts/shown_text.h"
#include "platform/dos/dos.h"
#include "platform/host/files/file_system.h"
#include "platform/host/files/program_arguments.h"
#include "platform/host/files/standard_streams.h"
#include "platform/host/files/write_all.h"
#include "platform/host/signals/signal_dispositions.h"
#include "platform/host/signals/stop_signals.h"
#include "platform/host/terminal/terminal.h"
#include "platform/rtl/runtime_error.h"
#include "platform/run/help_text.h"
#include "platform/run/session.h"

namespace run {

namespace {

// A run the host refuses before the program starts: an unknown host
// option, a bad setting, a device that was asked for and cannot be had.
constexpr int kHostUsageExitCode = 2;

// A terminal in canonical mode that echoes control keys has already shown a
// Ctrl-C typed there as "^C". Async-signal-safe: it runs in the handler.
void on_interrupt(bool typed_at_terminal)
{
    dos::request_break(typed_at_terminal && host::Terminal::echoes_typed_break(host::kStandardOutput));
}

void take_signals()
{
    host::take_interrupts(on_interrupt);
    // A closed pipe on standard output makes the write fail, as a DOS write
    // to a full device does, so the program ends down its own error path
    // (clean-up first) instead of being killed in the middle. A host limit
    // on file sizes likewise makes the write come back short, as a full
    // disk does.
    host::ignore_broken_pipes();
    host::ignore_file_size_limit();
    // Stopped, the machine's time stands still.
    host::take_stop_signals();
}

void report_runtime_error(int number)
{
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03d\r\n", number);
    host::write_all(host::kStandardError, line, std::char_traits<char>::length(line));
}

// The exit code of a program that ended on a refusal or an error with
// --strict given, where it would have been 0.
constexpr int kStrictFailureExitCode = 1;

// The exit code of a run whose last writes to a file the host refused after
// the program had made its last call on it, where it would have been 0.
constexpr int kUnwrittenFileExitCode = 1;

// DOS closes the program's files as it ends; one line for each whose last
// writes the host refused with no call of the program left to say so.
bool report_unwritten_files(NoticeChannel& notices, const std::string& program_name,
                            const std::vector<dos::UnwrittenFile>& files)
{
    for (const dos::UnwrittenFile& file : files)
        notices.say(program_name + ": " + facts::shown_text(file.host_path) +
                    ": its last writes did not reach the disk: " + std::strerror(file.host_errno));
    return !files.empty();
}

std::string quiet_description(MeterPlace meter)
{
    switch (meter) {
    case MeterPlace::none: break;
    case MeterPlace::standard_error:
        return "no hints and no live status line (time, bytes stored, level) on standard error";
    case MeterPlace::below_screen: return "no hints on standard error and no status row below the screen";
    }
    return "no hints on standard error about how the command line was read";
}

// The host options of the program and those of every program, in the
// order --help lists them.
std::vector<HostOption> accepted_host_options(const ProgramOptions& options)
{
    std::vector<HostOption> accepted = options.host_options;
    if (options.timed_recording)
        accepted.push_back(duration_option());
    accepted.push_back({kQuietOption, quiet_description(options.live_meter)});
    accepted.push_back({kStrictOption, "where the program refuses or meets an error: exit status 1, and \"" +
                                           options.name + ": MESSAGE\" on standard error"});
    return accepted;
}

int show_help(const ProgramOptions& options)
{
    std::fputs(help_text(options, accepted_host_options(options)).c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int show_version(const ProgramOptions& options)
{
    std::printf("%s %s\n", options.name.c_str(), VPC_VERSION);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

std::string command_tail(const std::vector<std::string>& words)
{
    std::string tail;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            tail += ' ';
        tail += words[i];
    }
    return tail;
}

int run_program(int argc, char** argv, const ProgramMain& program, const ProgramOptions& options)
{
    if (!host::fill_closed_standard_streams())
        return kHostUsageExitCode;
    // First of all, so that a Ctrl-C during the start waits for the
    // program's first DOS call, whose break then ends it as DOS would.
    take_signals();
    const HostCommandLine line =
        parse_host_command_line(host::program_arguments(argc, argv), accepted_host_options(options));
    switch (line.action) {
    case HostCommandLine::Action::help: return show_help(options);
    case HostCommandLine::Action::version: return show_version(options);
    case HostCommandLine::Action::refuse:
        std::fprintf(stderr, "%s: %s\n", options.name.c_str(), line.error.c_str());
        return kHostUsageExitCode;
    case HostCommandLine::Action::run: break;
    }
    const config::SettingsResult settings = config::read_process_settings();
    if (!settings.error.empty()) {
        std::fprintf(stderr, "%s\n", settings.error.c_str());
        return kHostUsageExitCode;
    }
    const dos::HostDirectory directory =
        dos::place_host_directory(settings.settings.drive_folders, host::host_file_system());
    if (!directory.parts) {
        std::fprintf(stderr, "%s\n", directory.error.c_str());
        return kHostUsageExitCode;
    }
    ImageDrives images(settings.settings.drive_images, host::host_file_system());
    if (!images.error().empty()) {
        std::fprintf(stderr, "%s\n", images.error().c_str());
        return kHostUsageExitCode;
    }
    Session session(settings.settings, process_streams(), std::move(images));
    if (!session.host.start_error().empty()) {
        std::fprintf(stderr, "%s\n", session.host.start_error().c_str());
        return kHostUsageExitCode;
    }
    // A recording timed by --duration takes its keys from the host, and
    // leaves standard input to whoever gave it (a loop reading a list).
    const bool duration_given = line.given.count(kDurationOption) != 0;
    if (options.reads_keyboard)
        session.host.open_keyboard(!duration_given);
    const bool quiet = line.given.count(kQuietOption) != 0;
    const bool strict = line.given.count(kStrictOption) != 0;
    if (!quiet)
        session.host.show_live_meter(options.live_meter);
    session.notices.show(options.name, !quiet, strict);
    if (const auto duration = line.given.find(kDurationOption); duration != line.given.end())
        session.duration_keys.press_for(duration->second);
    if (options.end_request_effect) {
        session.end_requests.set_effect(options.end_request_effect);
        session.end_requests.take_termination_signals(options.name);
    }

    dos::ProgramEnd outcome;
    try {
        program(command_tail(line.dos_words), line.given);
    } catch (const dos::ProgramEnd& end) {
        outcome = end;
    } catch (const std::bad_alloc&) {
        outcome = dos::ProgramEnd{rtl::kRuntimeHeapOverflow, true};
    }
    outcome = session.end_requests.outcome(session.run_time.exit_chain.run(outcome));
    if (report_unwritten_files(session.host.notice_channel(), options.name, session.dos.files.close_all()) &&
        outcome.exit_code == 0)
        outcome.exit_code = kUnwrittenFileExitCode;
    session.notices.program_ends();
    if (strict && session.notices.failure_met() && outcome.exit_code == 0)
        outcome.exit_code = kStrictFailureExitCode;
    session.host.end_live_meter();
    session.host.close_terminal();
    if (outcome.runtime_error)
        report_runtime_error(outcome.exit_code);
    return outcome.exit_code;
}

}  // namespace run
