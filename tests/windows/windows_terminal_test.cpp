// The terminal on Windows: what a console's key event types, no Terminal
// where standard input is no console, and in a console of the test's own
// (a pseudo console, the kind Windows Terminal gives its programs) the
// screen drawn in UTF-8, a key ending a wait on the console, keys read as
// typed, a new size seen, and the console's modes and code pages as they
// were once the Terminal has ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/files/standard_streams.h"
#include "platform/host/files/windows_paths.h"
#include "platform/host/terminal/terminal.h"
#include "platform/host/terminal/windows_typed_keys.h"
#include "tests/support/temp_dir.h"

namespace {

KEY_EVENT_RECORD key_event(bool down, WORD virtual_key, wchar_t character, WORD repeat = 1)
{
    KEY_EVENT_RECORD key{};
    key.bKeyDown = down;
    key.wVirtualKeyCode = virtual_key;
    key.uChar.UnicodeChar = character;
    key.wRepeatCount = repeat;
    return key;
}

TEST(WindowsTypedKeys, EachEventTypesWhatATerminalWouldSend)
{
    struct Case {
        const char* name;
        KEY_EVENT_RECORD key;
        std::wstring typed;
    };
    const Case cases[] = {
        {"a letter", key_event(true, 'A', L'a'), L"a"},
        {"a letter let go", key_event(false, 'A', L'a'), L""},
        {"a key held down", key_event(true, 'X', L'x', 3), L"xxx"},
        {"no repeat count", key_event(true, 'X', L'x', 0), L"x"},
        {"Ctrl-C in raw mode", key_event(true, 'C', L'\x03'), L"\x03"},
        {"a sequence's character in virtual-terminal mode", key_event(true, 0, L'\x1b'), L"\x1b"},
        {"an arrow given alone", key_event(true, VK_UP, 0), L"\x1b[A"},
        {"the other arrows", key_event(true, VK_LEFT, 0, 2), L"\x1b[D\x1b[D"},
        {"an arrow let go", key_event(false, VK_DOWN, 0), L""},
        {"Shift alone", key_event(true, VK_SHIFT, 0), L""},
        {"a function key without a sequence", key_event(true, VK_F1, 0), L""},
    };
    for (const Case& c : cases) {
        std::wstring typed;
        host::append_typed(typed, c.key);
        EXPECT_EQ(typed, c.typed) << c.name;
        EXPECT_EQ(host::types_characters(c.key), !c.typed.empty()) << c.name;
    }
}

// Standard input made fd for the test's span, and put back after it.
class StandardInputAs {
public:
    explicit StandardInputAs(int fd) : m_saved(_dup(host::kStandardInput)) { _dup2(fd, host::kStandardInput); }
    ~StandardInputAs()
    {
        _dup2(m_saved, host::kStandardInput);
        _close(m_saved);
    }
    StandardInputAs(const StandardInputAs&) = delete;
    StandardInputAs& operator=(const StandardInputAs&) = delete;

private:
    int m_saved;
};

// NUL is a character device, which the C library's isatty takes for a
// terminal; it is no console.
TEST(WindowsTerminal, NoTerminalWhereStandardInputIsNoConsole)
{
    test_support::TempDir dir;
    dir.write("keys.txt", "q");
    int pipe_ends[2] = {-1, -1};
    ASSERT_EQ(_pipe(pipe_ends, 64, _O_BINARY), 0);
    struct Case {
        const char* name;
        int fd;
    };
    const Case cases[] = {
        {"NUL", _open("NUL", _O_RDONLY | _O_BINARY)},
        {"a file", _wopen(host::windows_path(dir.file("keys.txt"))->c_str(), _O_RDONLY | _O_BINARY)},
        {"a pipe", pipe_ends[0]},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.fd, 0) << c.name;
        {
            const StandardInputAs input(c.fd);
            EXPECT_EQ(host::Terminal::open(), nullptr) << c.name;
            EXPECT_FALSE(host::Terminal::is_terminal(host::kStandardInput)) << c.name;
            EXPECT_FALSE(host::Terminal::draws_sequences(host::kStandardInput)) << c.name;
            EXPECT_EQ(host::Terminal::columns(host::kStandardInput), 0) << c.name;
            EXPECT_TRUE(host::Terminal::in_foreground(host::kStandardInput)) << c.name;
        }
        _close(c.fd);
    }
    _close(pipe_ends[1]);
}

// A program run in a pseudo console of its own, 80x25: what it draws is
// read from the console's output as it comes, what is typed is written to
// the console's input.
class PseudoConsoleRun {
public:
    explicit PseudoConsoleRun(std::wstring command)
    {
        HANDLE input_read = nullptr;
        HANDLE output_write = nullptr;
        if (!CreatePipe(&input_read, &m_input, nullptr, 0) || !CreatePipe(&m_output, &output_write, nullptr, 0))
            return;
        const bool made = SUCCEEDED(CreatePseudoConsole(COORD{80, 25}, input_read, output_write, 0, &m_console));
        CloseHandle(input_read);
        CloseHandle(output_write);
        if (!made)
            return;
        m_reader = std::thread([this] { read_output(); });
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> attributes(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size) ||
            !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, m_console, sizeof m_console,
                                       nullptr, nullptr))
            return;
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                           nullptr, &startup.StartupInfo, &process)) {
            CloseHandle(process.hThread);
            m_process = process.hProcess;
        }
        DeleteProcThreadAttributeList(list);
    }

    ~PseudoConsoleRun()
    {
        if (m_process) {
            TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        if (m_console)
            ClosePseudoConsole(m_console);
        if (m_input)
            CloseHandle(m_input);
        if (m_reader.joinable())
            m_reader.join();
        if (m_output)
            CloseHandle(m_output);
    }
    PseudoConsoleRun(const PseudoConsoleRun&) = delete;
    PseudoConsoleRun& operator=(const PseudoConsoleRun&) = delete;

    bool started() const { return m_process != nullptr; }

    // Whether the console has shown text within 20 s.
    bool wait_for_output(const std::string& text)
    {
        for (int tries = 0; tries < 200; ++tries) {
            if (output().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void type(const std::string& bytes)
    {
        DWORD written = 0;
        WriteFile(m_input, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

    // The exit code, once the program has ended (within 20 s).
    DWORD finish()
    {
        if (WaitForSingleObject(m_process, 20'000) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        CloseHandle(m_process);
        m_process = nullptr;
        return code;
    }

    std::string output()
    {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    // Until the pseudo console closes its end.
    void read_output()
    {
        char bytes[4096];
        DWORD got = 0;
        while (ReadFile(m_output, bytes, sizeof bytes, &got, nullptr) && got > 0) {
            const std::lock_guard lock(m_mutex);
            m_shown.append(bytes, got);
        }
    }

    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    HPCON m_console = nullptr;
    HANDLE m_process = nullptr;
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_shown;
};

struct ConsoleState {
    unsigned long input_mode = 0;
    unsigned long output_mode = 0;
    unsigned code_page = 0;
    unsigned output_code_page = 0;
};

// What follows "LABEL " on the probe's line of that label; nothing where
// there is none.
std::istringstream line_fields(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find(label + " ");
    if (at == std::string::npos)
        return std::istringstream();
    const std::size_t start = at + label.size() + 1;
    return std::istringstream(report.substr(start, report.find('\n', start) - start));
}

// The probe's line "LABEL IN OUT CP OCP".
ConsoleState state_line(const std::string& report, const std::string& label)
{
    ConsoleState state;
    line_fields(report, label) >> std::hex >> state.input_mode >> state.output_mode >> std::dec >> state.code_page >>
        state.output_code_page;
    return state;
}

std::string keys_line(const std::string& report)
{
    const std::size_t at = report.find("keys");
    return at == std::string::npos ? "" : report.substr(at, report.find('\n', at) - at);
}

TEST(WindowsTerminal, InAConsoleTheScreenIsDrawnKeysReadAndModesPutBack)
{
    test_support::TempDir dir;
    const std::string report_path = dir.file("report.txt");
    PseudoConsoleRun run(L"\"" + *host::windows_path(TERMINAL_PROBE_BINARY) + L"\" \"" +
                         *host::windows_path(report_path) + L"\"");
    ASSERT_TRUE(run.started());
    // The screen's glyphs reach the console as UTF-8.
    ASSERT_TRUE(run.wait_for_output("PROBE \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97")) << run.output();
    run.type("a");
    run.type("\x1b[A");
    run.type("r");
    run.type("q");
    ASSERT_EQ(run.finish(), 0u) << run.output();

    const std::string report = dir.read("report.txt");
    const ConsoleState found = state_line(report, "found");
    const ConsoleState held = state_line(report, "held");
    const ConsoleState after = state_line(report, "after");
    EXPECT_EQ(held.input_mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u) << report;
    EXPECT_NE(held.input_mode & ENABLE_VIRTUAL_TERMINAL_INPUT, 0u) << report;
    EXPECT_NE(held.output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u) << report;
    EXPECT_NE(held.output_mode & ENABLE_PROCESSED_OUTPUT, 0u) << report;
    EXPECT_EQ(held.code_page, static_cast<unsigned>(CP_UTF8)) << report;
    EXPECT_EQ(held.output_code_page, static_cast<unsigned>(CP_UTF8)) << report;
    EXPECT_EQ(after.input_mode, found.input_mode) << report;
    EXPECT_EQ(after.output_mode, found.output_mode) << report;
    EXPECT_EQ(after.code_page, found.code_page) << report;
    EXPECT_EQ(after.output_code_page, found.output_code_page) << report;
    EXPECT_EQ(keys_line(report), "keys a up r q") << report;
    // At the 'r' the probe resized its console: the new size was seen, and
    // drawing the screen whole settled it.
    int redraw_due = -1;
    int redraw_after = -1;
    line_fields(report, "redraw") >> redraw_due >> redraw_after;
    EXPECT_EQ(redraw_due, 1) << report;
    EXPECT_EQ(redraw_after, 0) << report;
    // A console draws escape sequences while the Terminal holds it, and
    // as it was found afterwards.
    int before = -1;
    int while_held = -1;
    int afterwards = -1;
    line_fields(report, "sequences") >> before >> while_held >> afterwards;
    EXPECT_EQ(while_held, 1) << report;
    EXPECT_EQ(afterwards, before) << report;
    // The first key ended a wait on the console's handle at once, long
    // before the wait's own 20 s.
    int woken = 0;
    int waited_ms = 0;
    line_fields(report, "woken") >> woken >> waited_ms;
    EXPECT_EQ(woken, 1) << report;
    EXPECT_LT(waited_ms, 10'000) << report;
}

}  // namespace
