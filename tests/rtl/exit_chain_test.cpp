/*
 * Registers three exit procedures, the middle one throwing, and checks that the chain still runs
 * the oldest.
 */
#include "platform/rtl/exit_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ExitChain, RunsNewestFirstAndOlderProceduresStillRunAfterAFailure)
{
    rtl::ExitChain chain;
    std::vector<int> order;
    chain.add([&] { order.push_back(1); });
    chain.add([&] {
        order.push_back(2);
        throw dos::ProgramEnd{101, true};
    });
    chain.add([&] { order.push_back(3); });
    // The run starts from code 0 without an error, so 101 and true can only come from the throw.
    const dos::ProgramEnd end = chain.run({0, false});
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(end.exit_code, 101);
    EXPECT_TRUE(end.runtime_error);
}

}  // namespace
