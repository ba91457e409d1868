/*
 * Puts the questions on the console and stores each reply as a flag in answers, which the output's
 * format later depends on.
 */
#include "zinto/questions.h"

#include "platform/dos/dos.h"
#include "zinto/console.h"
#include "zinto/storage.h"

namespace zinto {

namespace {

inline constexpr char kCaseBit = 0x20;

}  // namespace

bool answer_from(bool has_char, char kept, bool default_yes)
{
    if (!has_char)
        return default_yes;
    // Clearing bit 20h turns a lower-case letter into its capital: 'y', 79h, becomes 59h, 'Y'.
    const char upper = static_cast<char>(kept & ~kCaseBit);
    if (upper == 'Y')
        return true;
    if (upper == 'N')
        return false;
    return default_yes;
}

void ask_yes_no(std::string_view question, bool default_yes, bool& flag)
{
    write_text(question);
    write_text(default_yes ? " (Y/n)  " : " (y/N)  ");
    char kept = 0;
    const std::size_t count = dos::buffered_input(&kept, 1);
    // A count of 0 means no character was kept, so the default stands.
    flag = answer_from(count == 1, kept, default_yes);
    write_text("\r\n");
}

void ask_questions()
{
    ask_yes_no("        Mix to mono?", true, answers.mix_to_mono);
    ask_yes_no("   Convert to 8-bit?", true, answers.to_8bit);
    ask_yes_no("Halve sampling rate?", false, answers.halve_rate);
}

}  // namespace zinto
