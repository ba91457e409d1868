// Standard input that is not a terminal (a pipe, a file) as typing at the
// machine's keyboard, for a program that reads only the keyboard: each
// byte a key, in order, as the BIOS's key buffer has room; a line feed (or
// a carriage return, or the two together) is Enter, and a byte that no key
// types is passed over. Its end means that no more keys come from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/board.h"

namespace run {

// The scan codes of each key that the bytes type; after_return: the byte
// before them was a carriage return (a line feed right after one is the
// same Enter). Sets after_return for the next bytes.
std::vector<std::vector<std::uint8_t>> keys_of_bytes(const std::string& bytes, bool& after_return);

class PipedKeys {
public:
    explicit PipedKeys(pc::Board& board) : m_board(board) {}
    PipedKeys(const PipedKeys&) = delete;
    PipedKeys& operator=(const PipedKeys&) = delete;

    // Standard input's bytes feed the keyboard from now on.
    void open();

private:
    pc::Board& m_board;
    bool m_after_return = false;
    bool m_ended = false;
};

}  // namespace run
