/*
 * Checks variable names against the setting table and finds the nearest known name for one that
 * the table lacks. The known names are copied from the table once, on first use, and keep its
 * order. A prefix test picks the candidates from the environment; the check then stops at the
 * first unknown one and adds the hint. That check compares exactly, while the distance behind the
 * hint ignores case.
 */
#include "platform/config/setting_names.h"

#include <algorithm>
#include <cctype>

#include "platform/config/setting_table.h"
#include "facts/shown_text.h"

extern char** environ;

namespace config {

namespace {

std::vector<std::string> all_known_names()
{
    std::vector<std::string> names;
    for (const SettingRow& row : setting_table())
        names.push_back(row.name);
    return names;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Levenshtein distance kept in a single row: after pass i, row[j] is the distance from a's first i
// letters to b's first j. `diagonal` carries the old value one column to the left, which the pass
// has already overwritten.
std::size_t edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const std::vector<std::string>& known_setting_names()
{
    static const std::vector<std::string> names = all_known_names();
    return names;
}

std::vector<std::string> process_setting_names()
{
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind(kSettingPrefix, 0) == 0)
            names.push_back(text.substr(0, text.find('=')));
    }
    return names;
}

std::string closest_setting_name(const std::string& unknown)
{
    const std::vector<std::string>& known = known_setting_names();
    // On a tie min_element keeps the first: VPC_DRIVE_1 is one change away from all 26 drive names
    // and yields VPC_DRIVE_A.
    return *std::min_element(known.begin(), known.end(), [&](const std::string& a, const std::string& b) {
        return edit_distance(unknown, a) < edit_distance(unknown, b);
    });
}

std::string unknown_setting_error(const std::vector<std::string>& names)
{
    const std::vector<std::string>& known = known_setting_names();
    for (const std::string& name : names) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            return "unknown setting " + facts::shown_text(name) + " (did you mean " + closest_setting_name(name) + "?)";
    }
    return "";
}

}  // namespace config
