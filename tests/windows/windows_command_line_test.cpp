// The program's arguments on Windows are split from the UTF-16 command
// line as the C library splits argv (that they reach a program in UTF-8,
// the share-mode test's probe shows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/files/windows_command_line.h"

namespace {

TEST(WindowsCommandLine, SplitsAsTheCLibrarySplitsArgv)
{
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"veltron.exe chimes.snd", {L"veltron.exe", L"chimes.snd"}},
        {L"\"C:\\Program Files\\v.exe\"  a\t b ", {L"C:\\Program Files\\v.exe", L"a", L"b"}},
        {L"C:\\bin\\v.exe C:\\SOUNDS\\ \\\\server\\x", {L"C:\\bin\\v.exe", L"C:\\SOUNDS\\", L"\\\\server\\x"}},
        {L"v \"my song.snd\" out\" \"dir", {L"v", L"my song.snd", L"out dir"}},
        {L"v a\\\"b c\\\\\"d e\" f", {L"v", L"a\"b", L"c\\d e", L"f"}},
        {L"v \"a\"\"b\" \"\"", {L"v", L"a\"b", L""}},
        {L"v", {L"v"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        EXPECT_EQ(host::split_command_line(c.line), c.arguments);
    }
}

}  // namespace
