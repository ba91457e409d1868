#include "veltron/loop_region.h"

#include <gtest/gtest.h>

namespace {

struct LoopCase {
    std::int32_t data_length;
    std::int32_t loop_start;
    std::int32_t loop_end;
    bool looped;
    std::int32_t repeat_start;   // checked only when looped
    std::int32_t repeat_length;  // checked only when looped
    std::int32_t written_length;
};

TEST(LoopRegion, TurnsTheSustainRegionIntoARepeatInWords)
{
    const LoopCase cases[] = {
        {10001, 3001, 8000, true, 1502, 2500, 8002},
        {101, 0, 100, true, 1, 50, 100},    // the end word is cut back to the last whole word
        {20, 10, 12, true, 6, 2, 14},
        {20, 11, 12, false, 0, 0, 20},      // one word is no repeat
        {13, 10, 12, false, 0, 0, 12},      // cut back to one word
        {1, 0, 0, false, 0, 0, 0},
        {5001, 0, 0, false, 0, 0, 5000},    // the linked layout has no sustain region
        {4, 0, 3, true, 1, 2, 4},
        {131070, 0, 131069, true, 1, 65535, 131070},
    };
    for (const LoopCase& c : cases) {
        veltron::NoteRecord note;
        note.data_length = c.data_length;
        note.loop_start = c.loop_start;
        note.loop_end = c.loop_end;
        const veltron::LoopRegion loop = veltron::loop_region(note);
        SCOPED_TRACE(testing::Message() << c.data_length << " " << c.loop_start << "-" << c.loop_end);
        EXPECT_EQ(loop.looped, c.looped);
        if (c.looped) {
            EXPECT_EQ(loop.repeat_start, c.repeat_start);
            EXPECT_EQ(loop.repeat_length, c.repeat_length);
        }
        EXPECT_EQ(note.data_length, c.written_length);
    }
}

}  // namespace
