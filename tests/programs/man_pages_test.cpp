// The built manual pages: the project's version in every title line, the
// settings page named wherever a program page speaks of settings and
// listing the settings the machine reads, and the programs' own texts kept
// blank for blank.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/config/setting_table.h"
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

// The names that the tag lines of the settings page's list give, in their
// order: "VPC_CLOCK = real | virtual", "VPC_DAC_IN= source", and a range of
// drives as "VPC_DRIVE_A ... VPC_DRIVE_Z".
std::vector<std::string> listed_setting_names(const std::vector<std::string>& section)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i] != ".TP")
            continue;
        const std::string& tag = section[i + 1];
        std::vector<std::string> found;
        for (std::size_t at = tag.find("VPC_"); at != std::string::npos; at = tag.find("VPC_", at + 1)) {
            std::size_t end = at;
            while (end < tag.size() && ((tag[end] >= 'A' && tag[end] <= 'Z') || tag[end] == '_'))
                ++end;
            while (tag[end - 1] == '_')
                --end;
            found.push_back(tag.substr(at, end - at));
        }
        if (found.size() == 2 && tag.find("...") != std::string::npos) {
            const std::string stem = found[0].substr(0, found[0].size() - 1);
            for (char letter = found[0].back(); letter <= found[1].back(); ++letter)
                names.push_back(stem + letter);
        } else {
            names.insert(names.end(), found.begin(), found.end());
        }
    }
    return names;
}

TEST(ManPages, TheSettingsPageListsTheMachinesSettingsInTheirOrder)
{
    std::vector<std::string> read;
    for (const config::SettingRow& row : config::setting_table())
        read.push_back(row.name);
    const std::string source = programs_test::man_page_source("vpc-settings.7");
    EXPECT_EQ(listed_setting_names(programs_test::man_section(source, "VARIABLES")), read);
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
