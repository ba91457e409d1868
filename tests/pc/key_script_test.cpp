// The scripted keys and the keyboard agree on what can be typed: VPC_KEYS
// takes exactly the characters that a key types.
#include <gtest/gtest.h>

#include "platform/config/scripted_keys.h"
#include "platform/pc/key_script.h"

namespace {

TEST(KeyScript, AcceptsExactlyTheCharactersThatAKeyTypes)
{
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(config::keyboard_types(c), !pc::scan_codes_for_character(c).empty()) << std::hex << code;
    }
}

}  // namespace
