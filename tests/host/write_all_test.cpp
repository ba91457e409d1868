// Whole buffers reach a descriptor that takes them only in pieces, and a
// descriptor that refuses them says why.
#include "platform/host/files/write_all.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

// The pipe is non-blocking, so a write that finds it full fails with EAGAIN instead of sleeping,
// and the reader thread drains it meanwhile.
TEST(WriteAll, AFullNonBlockingPipeIsWaitedForUntilEveryByteIsWritten)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        ssize_t n;
        while ((n = read(ends[0], chunk, sizeof chunk)) > 0)
            received.append(chunk, static_cast<std::size_t>(n));
    });
    std::string sent(1 << 20, '\0');
    // The pattern repeats every 251 bytes, which does not divide 4096: a lost chunk of that size
    // would shift what follows by 80 places and fail the comparison.
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 % 251);
    const host::Written outcome = host::write_all(ends[1], sent.data(), sent.size());
    // Closing the write end gives the reader its end of file; joining first would wait forever.
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.bytes, sent.size());
    EXPECT_EQ(received, sent);
}

TEST(WriteAll, APipeNobodyReadsEndsTheWriteWithItsError)
{
    // By default SIGPIPE would kill the test process before write could return EPIPE.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const host::Written outcome = host::write_all(ends[1], "abc", 3);
    close(ends[1]);
    EXPECT_EQ(outcome.error.number, EPIPE);
    EXPECT_EQ(outcome.bytes, 0u);
}

}  // namespace
