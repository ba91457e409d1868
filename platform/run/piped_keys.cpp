/*
 * Feeds standard input to the emulated keyboard as key presses. The machine's key feed polls the
 * source set by open, which reads what is ready and turns it into scan codes. The callbacks hold
 * this object's address, so it must outlive their use.
 */
#include "platform/run/piped_keys.h"

#include "platform/host/files/standard_streams.h"
#include "platform/host/time/waits.h"
#include "platform/pc/scan_codes.h"

namespace run {

namespace {

// Read at one turn at most: the key buffer takes 15 keys, and the rest
// wait in the key feed.
constexpr std::size_t kBytesPerTurn = 256;

}  // namespace

// Return, line feed and the pair of both each give one Enter. after_return carries over between
// calls, so a pair split across two reads still counts once. Characters without scan codes are
// skipped.
std::vector<std::vector<std::uint8_t>> keys_of_bytes(const std::string& bytes, bool& after_return)
{
    std::vector<std::vector<std::uint8_t>> keys;
    for (char c : bytes) {
        const bool line_feed_of_return = c == '\n' && after_return;
        after_return = c == '\r';
        if (line_feed_of_return)
            continue;
        std::vector<std::uint8_t> codes =
            c == '\n' || c == '\r' ? pc::make_and_break(pc::kScanEnter) : pc::scan_codes_for_character(c);
        if (!codes.empty())
            keys.push_back(std::move(codes));
    }
    return keys;
}

void PipedKeys::open()
{
    pc::KeyFeed::KeySource source;
    source.poll = [this] {
        std::vector<std::vector<std::uint8_t>> keys;
        // The zero wait keeps the read from blocking the machine while a pipe is open but empty.
        if (m_ended || host::wait_for_input(host::kStandardInput, 0) != host::WaitEnd::ready)
            return keys;
        std::string bytes(kBytesPerTurn, '\0');
        const host::Result<std::size_t> got = host::read_some(host::kStandardInput, bytes.data(), bytes.size());
        // A failed read ends the keys for good, just as the end of input does.
        if (!got.ok() || got.value() == 0) {
            m_ended = true;
            return keys;
        }
        bytes.resize(got.value());
        return keys_of_bytes(bytes, m_after_return);
    };
    source.ended = [this] { return m_ended; };
    m_board.keys().set_key_source(std::move(source));
}

}  // namespace run
