// The grammar itself is tested through the tester's number entry; here
// only what the two callers choose differently.
#include "platform/rtl/whole_number.h"

#include <gtest/gtest.h>

namespace {

TEST(WholeNumber, LeadingBlanksAreSkippedOnlyWhereAsked)
{
    EXPECT_EQ(rtl::parse_whole_number("  $2B11", rtl::LeadingBlanks::skip), 11025);
    EXPECT_EQ(rtl::parse_whole_number("  $2B11", rtl::LeadingBlanks::refuse), std::nullopt);
    EXPECT_EQ(rtl::parse_whole_number("$2B11", rtl::LeadingBlanks::refuse), 11025);
    EXPECT_EQ(rtl::parse_whole_number("  ", rtl::LeadingBlanks::skip), std::nullopt);
}

}  // namespace
