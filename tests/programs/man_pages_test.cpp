// The built manual pages: the project's version in every title line, the
// settings page named wherever a program page speaks of settings, and the
// programs' own texts kept blank for blank.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/programs/man_page.h"

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(ManPages, TitleLinesCarryTheProjectVersion)
{
    const std::string source_field = "\"Tandy DAC sound tools " PROJECT_VERSION_TEXT "\"";
    for (const char* page : {"veltron.1", "murlek.1", "pellora.1", "zinto.1", "vpc-settings.7"}) {
        SCOPED_TRACE(page);
        const std::string source = programs_test::man_page_source(page);
        const std::string title = source.substr(0, source.find('\n'));
        EXPECT_EQ(title.rfind(".TH ", 0), 0u);
        EXPECT_NE(title.find(source_field), std::string::npos) << title;
    }
}

TEST(ManPages, ProgramPagesNameTheSettingsPage)
{
    for (const char* page : {"veltron.1", "murlek.1", "pellora.1", "zinto.1"}) {
        const std::string source = programs_test::man_page_source(page);
        for (const char* section : {"ENVIRONMENT", "SEE ALSO"}) {
            SCOPED_TRACE(std::string(page) + " " + section);
            EXPECT_NE(joined(programs_test::man_section(source, section)).find(".BR vpc\\-settings (7)"),
                      std::string::npos);
        }
    }
}

// Roff splits a macro line's arguments at blanks, so a program's text that
// holds two blanks in a row keeps them only inside double quotes.
bool has_double_blank_outside_quotes(const std::string& line)
{
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line[i] == ' ' && line[i + 1] == ' ')
            return true;
    }
    return false;
}

TEST(ManPages, MacroLinesQuoteTextWithDoubleBlanks)
{
    for (const char* page : {"veltron.1", "murlek.1", "pellora.1", "zinto.1", "vpc-settings.7"}) {
        std::istringstream lines(programs_test::man_page_source(page));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] == '.') {
                EXPECT_FALSE(has_double_blank_outside_quotes(line)) << page << ": " << line;
            }
        }
    }
}

}  // namespace
