// Keys from a live source (the terminal) reach the BIOS key buffer as the
// scripted ones do: all of them, in order, as the buffer empties, and a
// Ctrl-C that comes while the buffer is full goes ahead of the keys that
// wait for room.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/cpu.h"
#include "platform/pc/key_script.h"
#include "platform/run/session.h"

namespace {

constexpr std::uint16_t kCtrlCKeyWord = 0x2E03;
// The BIOS key buffer's 16 words hold 15 keys.
constexpr int kBufferKeys = 15;
constexpr int kTypedLetters = 20;

std::uint16_t read_key()
{
    pc::Regs regs;
    pc::int86(0x16, regs);
    return regs.ax;
}

TEST(LiveKeys, MoreThanTheBufferHoldsArriveInOrderWithACtrlCAheadOfThoseThatWait)
{
    config::Settings settings;
    settings.clock = config::ClockMode::virtual_time;
    run::Session session(settings);
    std::vector<std::vector<std::uint8_t>> typed;
    for (int i = 0; i < kTypedLetters; ++i)
        typed.push_back(pc::scan_codes_for_character(static_cast<char>('a' + i)));
    typed.push_back(pc::scan_codes_for_character('\x03'));
    bool given = false;
    session.board.keys().set_key_source({[&] {
        std::vector<std::vector<std::uint8_t>> keys;
        if (!std::exchange(given, true))
            keys = typed;
        return keys;
    }, nullptr});
    for (int turn = 0; turn < 200; ++turn)
        pc::pause();

    std::vector<char> letters;
    for (int i = 0; i < kBufferKeys; ++i)
        letters.push_back(static_cast<char>(read_key() & 0xFF));
    EXPECT_EQ(read_key(), kCtrlCKeyWord);
    for (int i = kBufferKeys; i < kTypedLetters; ++i)
        letters.push_back(static_cast<char>(read_key() & 0xFF));
    EXPECT_EQ(std::string(letters.begin(), letters.end()), "abcdefghijklmnopqrst");
}

}  // namespace
