/*
 * Checks the joining of program arguments into one command tail and the first-fit handing out of a
 * memory range.
 */
#include <gtest/gtest.h>

#include "platform/dos/conventional_memory.h"
#include "platform/run/program.h"

namespace {

TEST(CommandTail, JoinsTheArgumentsWithSingleBlanks)
{
    EXPECT_EQ(run::command_tail({"PIANO", "out dir"}), "PIANO out dir");
    EXPECT_EQ(run::command_tail({}), "");
}

TEST(ConventionalMemory, HandsOutFirstFitAndReportsTheLargestFreeBlock)
{
    dos::ConventionalMemory memory(0x1000, 0x2000);
    EXPECT_EQ(memory.largest_free_block(), 0x1000);
    const auto a = memory.allocate(0x800).value();
    const auto b = memory.allocate(0x400).value();
    EXPECT_EQ(a, 0x1000);
    EXPECT_EQ(b, 0x1800);
    EXPECT_EQ(memory.largest_free_block(), 0x400);
    // The two blocks reach up to 1C00h, which leaves 400h, one less than asked.
    EXPECT_EQ(memory.allocate(0x401).error(), dos::kInsufficientMemory);
    ASSERT_TRUE(memory.release(a).ok());
    EXPECT_EQ(memory.largest_free_block(), 0x800);
    // Both gaps could hold 100h; first fit takes the lower one.
    EXPECT_EQ(memory.allocate(0x100).value(), 0x1000);
    EXPECT_EQ(memory.release(0x1234).error(), dos::kInvalidMemoryBlock);
}

}  // namespace
