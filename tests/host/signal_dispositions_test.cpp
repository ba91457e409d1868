// The signals' one owner: what a signal does follows from what the process
// asked of it, whatever the order of the asking, and an end request keeps
// the first of two that come before it is served.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/signals/emergency_actions.h"
#include "platform/host/signals/signal_dispositions.h"
#include "platform/host/signals/stop_signals.h"

namespace {

void note_end(void*) {}

struct Ask {
    const char* name;
    std::function<void()> call;
};

std::vector<Ask> every_ask()
{
    return {
        {"end requests", [] { host::take_end_requests(); }},
        {"broken pipes", [] { host::ignore_broken_pipes(); }},
        {"file size limit", [] { host::ignore_file_size_limit(); }},
        {"emergency action", [] { host::add_emergency_action(note_end, nullptr); }},
        {"stops", [] { host::take_stop_signals(); }},
        {"interrupts", [] { host::take_interrupts([](bool) {}); }},
    };
}

// In a child of its own: the asks in this order, then the signals sent. 0
// when every signal did what was asked of it.
int child_outcome(const std::vector<Ask>& asks)
{
    const pid_t child = fork();
    if (child == 0) {
        for (const Ask& ask : asks)
            ask.call();
        // Ignored: the process goes on.
        raise(SIGPIPE);
        raise(SIGXFSZ);
        // Requests, kept until served.
        raise(SIGTERM);
        if (host::take_end_request().signal_number != SIGTERM)
            _exit(2);
        raise(SIGINT);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SignalDispositions, FollowWhatWasAskedInWhateverOrder)
{
    std::vector<Ask> asks = every_ask();
    std::vector<int> order(asks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    do {
        std::vector<Ask> ordered;
        std::string names;
        for (int i : order) {
            ordered.push_back(asks[static_cast<std::size_t>(i)]);
            names += std::string(asks[static_cast<std::size_t>(i)].name) + ", ";
        }
        EXPECT_EQ(child_outcome(ordered), 0) << names;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SignalDispositions, AnEndRequestKeepsTheFirstOfTwo)
{
    const pid_t child = fork();
    if (child == 0) {
        host::take_end_requests();
        raise(SIGHUP);
        raise(SIGTERM);
        const host::EndRequest first = host::take_end_request();
        const host::EndRequest none = host::take_end_request();
        _exit(first.signal_number == SIGHUP && std::string(first.name) == "SIGHUP" && !none ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Where nothing is asked of it, an ending signal runs the emergency actions
// and then ends the process by that signal.
TEST(SignalDispositions, AnEndingSignalNotTakenEndsTheProcessByItAfterTheActions)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        static int write_end = pipe_ends[1];
        host::add_emergency_action([](void*) { (void)!write(write_end, "x", 1); }, nullptr);
        raise(SIGTERM);
        _exit(0);
    }
    close(pipe_ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char got = 0;
    EXPECT_EQ(read(pipe_ends[0], &got, 1), 1);
    close(pipe_ends[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// An ending signal that the process handled before the platform came (a
// fuzzer's timer) keeps its handler where nothing is asked of it.
TEST(SignalDispositions, AHandlerFromBeforeThePlatformStaysWhereNothingIsAsked)
{
    const pid_t child = fork();
    if (child == 0) {
        static volatile sig_atomic_t alarms = 0;
        struct sigaction own {};
        own.sa_handler = [](int) { alarms = alarms + 1; };
        sigemptyset(&own.sa_mask);
        sigaction(SIGALRM, &own, nullptr);
        host::take_end_requests();
        host::add_emergency_action(note_end, nullptr);
        raise(SIGALRM);
        _exit(alarms == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
