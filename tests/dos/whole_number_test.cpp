// The grammar itself is tested through the tester's number entry; here
// only what the two callers choose differently.
#include "platform/dos/whole_number.h"

#include <gtest/gtest.h>

namespace {

TEST(WholeNumber, LeadingBlanksAreSkippedOnlyWhereAsked)
{
    EXPECT_EQ(dos::parse_whole_number("  $2B11", dos::LeadingBlanks::skip), 11025);
    EXPECT_EQ(dos::parse_whole_number("  $2B11", dos::LeadingBlanks::refuse), std::nullopt);
    EXPECT_EQ(dos::parse_whole_number("$2B11", dos::LeadingBlanks::refuse), 11025);
    EXPECT_EQ(dos::parse_whole_number("  ", dos::LeadingBlanks::skip), std::nullopt);
}

}  // namespace
