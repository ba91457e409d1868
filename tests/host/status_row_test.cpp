// The host's status row below the text screen: written only on a terminal
// with more rows than the screen, and only while the screen is shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/terminal.h"

namespace {

// In a child on a pseudo-terminal of `rows` rows: the row before and
// after the screen is shown, each answer written as "0" or "1".
std::string status_rows_on(unsigned short rows, std::string& output)
{
    winsize size{};
    size.ws_row = rows;
    size.ws_col = 80;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        return "openpty failed";
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        std::unique_ptr<host::Terminal> terminal = host::Terminal::open();
        std::string answers = terminal->show_status_row("BEFORE") ? "1" : "0";
        std::vector<std::uint8_t> cells(2 * host::kTextColumns * host::kTextRows, 0x07);
        terminal->show_text_screen(cells.data(), 0, 0);
        answers += terminal->show_status_row("DURING") ? "1" : "0";
        terminal.reset();
        answers = "ANSWERS " + answers + "\n";
        _exit(write(STDOUT_FILENO, answers.data(), answers.size()) > 0 ? 0 : 1);
    }
    close(slave);
    char bytes[4096];
    while (true) {
        pollfd wait{master, POLLIN, 0};
        if (poll(&wait, 1, 5000) <= 0)
            break;
        const ssize_t n = read(master, bytes, sizeof bytes);
        if (n <= 0)
            break;
        output.append(bytes, static_cast<std::size_t>(n));
    }
    waitpid(child, nullptr, 0);
    close(master);
    const std::size_t at = output.find("ANSWERS ");
    return at == std::string::npos ? "no answer" : output.substr(at + 8, 2);
}

TEST(StatusRow, OnlyBelowAShownScreenOnATallerTerminal)
{
    std::string tall;
    EXPECT_EQ(status_rows_on(30, tall), "01");
    EXPECT_EQ(tall.find("BEFORE"), std::string::npos);
    EXPECT_NE(tall.find("\x1b[26;1H\x1b[0mDURING"), std::string::npos);
    std::string exact;
    EXPECT_EQ(status_rows_on(25, exact), "00");
    EXPECT_EQ(exact.find("DURING"), std::string::npos);
}

}  // namespace
