// The three yes/no questions, asked for every input in this order.
#pragma once

#include <string_view>

namespace zinto {

// The answer a kept character gives: Y or N in either case decides, any
// other character, or none, leaves the default.
bool answer_from(bool has_char, char kept, bool default_yes);

void ask_yes_no(std::string_view question, bool default_yes, bool& flag);
void ask_questions();

}  // namespace zinto
