// The host's waits on Windows: a sleep never ends before its time, a wake
// from another thread (the console's control handler) ends one, and input
// on a pipe or a file ends a wait for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <thread>

#include "platform/host/time/monotonic_clock.h"
#include "platform/host/time/waits.h"
#include "platform/host/time/windows_wake.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;

TEST(WindowsWaits, ASleepEndsAtItsTimeAndNeverBefore)
{
    for (const std::int64_t sleep_ns : {std::int64_t{1}, 3 * kMillisecond, 20 * kMillisecond + 1}) {
        const std::int64_t until = host::running_ns() + sleep_ns;
        EXPECT_EQ(host::sleep_until(until), host::WaitEnd::timed_out);
        EXPECT_GE(host::running_ns(), until) << sleep_ns;
    }
    EXPECT_EQ(host::sleep_until(host::running_ns() - 1), host::WaitEnd::timed_out);
}

// A wake ends the wait in progress, or the next one where none is.
TEST(WindowsWaits, AWakeFromAnotherThreadEndsTheWait)
{
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        host::wake_waits();
    });
    EXPECT_EQ(host::sleep_until(host::kNoEnd), host::WaitEnd::interrupted);
    waker.join();

    host::wake_waits();
    EXPECT_EQ(host::sleep_until(host::running_ns() + 60'000 * kMillisecond), host::WaitEnd::interrupted);
    EXPECT_EQ(host::sleep_until(host::running_ns() + kMillisecond), host::WaitEnd::timed_out) << "one wake, one end";
}

TEST(WindowsWaits, InputOnAPipeEndsTheWaitAsDoesItsEnd)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(_pipe(ends, 64, _O_BINARY), 0);
    EXPECT_EQ(host::wait_for_input(ends[0], 15 * kMillisecond), host::WaitEnd::timed_out);
    ASSERT_EQ(_write(ends[1], "k", 1), 1);
    EXPECT_EQ(host::wait_for_input(ends[0], host::kNoEnd), host::WaitEnd::ready);
    EXPECT_EQ(host::sleep_until(host::kNoEnd, ends[0]), host::WaitEnd::ready) << "a key ends a sleep";
    char key = 0;
    ASSERT_EQ(_read(ends[0], &key, 1), 1);
    EXPECT_EQ(host::wait_for_input(ends[0], 0), host::WaitEnd::timed_out);
    _close(ends[1]);
    EXPECT_EQ(host::wait_for_input(ends[0], host::kNoEnd), host::WaitEnd::ready);
    _close(ends[0]);
}

TEST(WindowsWaits, AFileIsAlwaysReadyAndAClosedDescriptorFails)
{
    test_support::TempDir dir;
    dir.write("keys", "");
    const int fd = _open(dir.file("keys").c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(host::wait_for_input(fd, host::kNoEnd), host::WaitEnd::ready);
    EXPECT_EQ(host::wait_for_output(fd), host::WaitEnd::ready);
    _close(fd);
    EXPECT_EQ(host::wait_for_input(fd, 0), host::WaitEnd::failed);
    EXPECT_EQ(host::wait_for_output(fd), host::WaitEnd::failed);
}

}  // namespace
