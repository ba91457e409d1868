/*
 * Turns a raw deflate stream back into the bytes it was packed from. An Inflater reads block after
 * block through one BitReader and appends to one output vector, which is also the history that
 * copies reach back into. Fixed and dynamic blocks differ only in where their code lengths come
 * from; both build two prefix codes and hand them to the same decoding loop. Every step reports a
 * fault as text, an empty text meaning success, and the first fault ends the run, leaving in the
 * output what was written until then.
 */
#include "disk_image/inflate.h"

#include <algorithm>
#include <array>
#include <optional>

#include "disk_image/bit_reader.h"

namespace disk_image {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr std::size_t kLiteralCodes = 288;  // 286 in use, 2 more in the fixed code
constexpr std::size_t kDistanceCodes = 32;  // 30 in use
constexpr unsigned kEndOfBlock = 256;
// A copy takes at least two bits, so one byte holds at most four of them: 4 * 258 = 1032.
constexpr std::size_t kMostBytesPerInputByte = 1032;

// Indexed by symbol - 257, with the extra bits of kLengthExtra added to the base. Symbol 266 is
// index 9: base 13 and one extra bit, so a length of 13 or 14.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance symbol itself. Symbol 5 has base 7 and one extra bit, so it reaches back
// 7 or 8 bytes.
constexpr std::array<std::uint16_t, 30> kDistanceBase{1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                      1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A canonical prefix code, decoded through one table indexed by as many
// bits as its longest code has: each entry holds a symbol and the length of
// its code, or a length of 0 where no code starts with those bits.
class PrefixCode {
public:
    // False where the lengths promise more codes than the bits can hold.
    bool build(std::span<const std::uint8_t> lengths)
    {
        // Lengths must not pass 15, or this array is overrun. The callers keep to that: the fixed
        // lengths are 5 to 9, three bits give at most 7, and a dynamic block stores only symbols
        // below 16 as lengths.
        std::array<unsigned, kMaxCodeBits + 1> counts{};
        unsigned longest = 0;
        for (const std::uint8_t length : lengths) {
            ++counts[length];
            longest = std::max<unsigned>(longest, length);
        }
        // Counts the codes still free at each length: every free code splits in two with one more
        // bit, and the codes of that length are taken off. Lengths 1, 2, 2 leave 1, then 0, an
        // exactly full code; three codes of length 1 give 2 - 3 = -1 and are refused. Codes left
        // over are allowed, and their table entries stay 0.
        int left = 1;
        for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
            left = left * 2 - static_cast<int>(counts[bits]);
            if (left < 0)
                return false;
        }
        // With no codes at all the table still gets one bit and two empty entries, so decode finds
        // no symbol instead of indexing an empty table.
        m_bits = std::max(longest, 1u);
        m_table.assign(std::size_t{1} << m_bits, 0);
        // The first code of each length, following on from the last code of the length before.
        // Lengths 1, 2, 2 give next[2] = (0 + 1) << 1 = 2, so the codes are 0, 10 and 11. The loop
        // writes one place past kMaxCodeBits, hence the extra element.
        std::array<unsigned, kMaxCodeBits + 2> next{};
        for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits)
            next[bits + 1] = (next[bits] + counts[bits]) << 1;
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const unsigned length = lengths[symbol];
            if (length == 0)
                continue;
            // Symbols of equal length take consecutive codes in symbol order, which is why lengths
            // alone are enough to describe the code.
            const unsigned code = next[length]++;
            // Deflate sends a code from its highest bit, while the reader puts the first bit
            // lowest, so the table is indexed by the reversed code: 10 is filed under 01.
            unsigned reversed = 0;
            for (unsigned bit = 0; bit < length; ++bit)
                reversed |= ((code >> bit) & 1u) << (length - 1 - bit);
            // The bits above a short code belong to whatever follows it, so each of their values
            // gets the same entry. In a table of 2 bits, the 1-bit code 0 fills indexes 0 and 2.
            for (std::size_t index = reversed; index < m_table.size(); index += std::size_t{1} << length)
                m_table[index] = static_cast<std::uint16_t>(symbol << 4 | length);
        }
        return true;
    }

    // The next symbol, or none where the bits start no code or run out.
    std::optional<unsigned> decode(BitReader& reader) const
    {
        // Looks at as many bits as the longest code has but drops only those of the code found;
        // the rest stay for the next read. Near the end of the input, drop is what tells whether
        // the code's bits were really there.
        const std::uint16_t entry = m_table[reader.peek(m_bits)];
        const unsigned length = entry & 0x0F;
        if (length == 0 || !reader.drop(length))
            return std::nullopt;
        return entry >> 4;
    }

private:
    // Symbol in the upper 12 bits, code length in the lower 4. The largest symbol, 287, fits with
    // room to spare.
    std::vector<std::uint16_t> m_table;
    unsigned m_bits = 1;
};

// Good for one run: the reader is not wound back, and the output is held by reference, so the
// caller's vector must outlive the object.
class Inflater {
public:
    Inflater(std::span<const std::uint8_t> input, std::size_t expected_size, std::vector<std::uint8_t>& out)
        : m_reader(input), m_expected(expected_size), m_out(out)
    {
    }

    std::string run()
    {
        // A byte of input brings at most 1032 bytes of output (two 1-bit
        // codes for a copy of 258), so a stream cannot give more than that
        // whatever its entry says, and no more is reserved.
        m_out.clear();
        m_out.reserve(std::min(m_expected, m_reader.input_size() * kMostBytesPerInputByte + 258));
        bool final_block = false;
        while (!final_block) {
            // The lowest bit marks the last block and the two above it give the type: a header of
            // 5 is a last block of type 2.
            const std::optional<std::uint32_t> header = m_reader.take(3);
            if (!header)
                return "it ends before its last block";
            final_block = (*header & 1) != 0;
            const std::uint32_t type = *header >> 1;
            std::string fault = type == 0   ? stored_block()
                                : type == 1 ? fixed_block()
                                : type == 2 ? dynamic_block()
                                            : "a block is of the reserved type 3";
            if (!fault.empty())
                return fault;
        }
        // The blocks refuse to write past the expected size, so a difference here means that the
        // stream came out short.
        if (m_out.size() != m_expected)
            return "it inflates to " + std::to_string(m_out.size()) + " bytes, not the " +
                   std::to_string(m_expected) + " its entry gives";
        return {};
    }

private:
    std::string stored_block();
    std::string fixed_block();
    std::string dynamic_block();
    std::string codes(const PrefixCode& literals, const PrefixCode& distances);

    BitReader m_reader;
    std::size_t m_expected;
    std::vector<std::uint8_t>& m_out;
};

const char* const kPastSize = "it inflates past the size its entry gives";
const char* const kCutShort = "it ends inside a block";

std::string Inflater::stored_block()
{
    // The length fields start on a whole byte, so what is left of the byte holding the header is
    // skipped.
    m_reader.to_byte_boundary();
    const std::optional<std::uint32_t> length = m_reader.take(16);
    const std::optional<std::uint32_t> complement = m_reader.take(16);
    if (!length || !complement)
        return kCutShort;
    // The second field is the first with every bit flipped: a length of 0005h goes with FFFAh.
    if ((*length ^ *complement) != 0xFFFF)
        return "a stored block's length and its complement disagree";
    // Tested before the first byte is copied, so a block that is too long adds nothing.
    if (m_out.size() + *length > m_expected)
        return kPastSize;
    for (std::uint32_t i = 0; i < *length; ++i) {
        const std::optional<std::uint32_t> byte = m_reader.take(8);
        if (!byte)
            return kCutShort;
        m_out.push_back(static_cast<std::uint8_t>(*byte));
    }
    return {};
}

std::string Inflater::fixed_block()
{
    // These lengths fill their codes exactly, so neither build below can fail and their results
    // are not looked at. Symbols 286 and 287 and distances 30 and 31 get codes too; codes()
    // refuses them when they turn up.
    std::array<std::uint8_t, kLiteralCodes> literal_lengths{};
    for (std::size_t symbol = 0; symbol < kLiteralCodes; ++symbol)
        literal_lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    std::array<std::uint8_t, kDistanceCodes> distance_lengths{};
    distance_lengths.fill(5);
    PrefixCode literals, distances;
    literals.build(literal_lengths);
    distances.build(distance_lengths);
    return codes(literals, distances);
}

std::string Inflater::dynamic_block()
{
    const std::optional<std::uint32_t> literal_count = m_reader.take(5);
    const std::optional<std::uint32_t> distance_count = m_reader.take(5);
    const std::optional<std::uint32_t> length_code_count = m_reader.take(4);
    if (!literal_count || !distance_count || !length_code_count)
        return kCutShort;
    // At least 257 literal codes are given, so the end code, 256, has a length in every dynamic
    // block.
    const std::size_t literals_given = *literal_count + 257;
    const std::size_t distances_given = *distance_count + 1;
    if (literals_given > 286 || distances_given > 30)
        return "a dynamic block gives more codes than deflate has";

    // Four to 19 lengths are given, in the order of kCodeLengthOrder; symbols not reached keep
    // length 0 and get no code.
    std::array<std::uint8_t, 19> length_lengths{};
    for (std::size_t i = 0; i < *length_code_count + 4; ++i) {
        const std::optional<std::uint32_t> length = m_reader.take(3);
        if (!length)
            return kCutShort;
        length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(*length);
    }
    PrefixCode length_code;
    if (!length_code.build(length_lengths))
        return "a dynamic block's code-length code is over-full";

    // Literal and distance lengths form one sequence, so a repeat may start among the literals and
    // end among the distances. They are split only once all are read.
    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    const std::size_t total = literals_given + distances_given;
    for (std::size_t at = 0; at < total;) {
        const std::optional<unsigned> symbol = length_code.decode(m_reader);
        if (!symbol)
            return "a dynamic block's code lengths are not valid";
        if (*symbol < 16) {
            lengths[at++] = static_cast<std::uint8_t>(*symbol);
            continue;
        }
        // Symbol 16 repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives
        // 11 to 138. Symbol 18 with extra bits of 5 stands for 16 zeros.
        const unsigned extra_bits = *symbol == 16 ? 2 : *symbol == 17 ? 3 : 7;
        const unsigned base = *symbol == 16 ? 3 : *symbol == 17 ? 3 : 11;
        const std::optional<std::uint32_t> extra = m_reader.take(extra_bits);
        if (!extra)
            return kCutShort;
        if (*symbol == 16 && at == 0)
            return "a dynamic block repeats a code length before the first";
        const std::uint8_t value = *symbol == 16 ? lengths[at - 1] : 0;
        const std::size_t repeat = base + *extra;
        if (at + repeat > total)
            return "a dynamic block's code lengths run past its codes";
        for (std::size_t i = 0; i < repeat; ++i)
            lengths[at++] = value;
    }
    // Without an end code the block could stop only at a fault.
    if (lengths[kEndOfBlock] == 0)
        return "a dynamic block has no code for its end";
    PrefixCode literals, distances;
    if (!literals.build(std::span<const std::uint8_t>(lengths.data(), literals_given)) ||
        !distances.build(std::span<const std::uint8_t>(lengths.data() + literals_given, distances_given)))
        return "a dynamic block's code is over-full";
    return codes(literals, distances);
}

// The literals and copies of one block, to its end code.
std::string Inflater::codes(const PrefixCode& literals, const PrefixCode& distances)
{
    while (true) {
        const std::optional<unsigned> symbol = literals.decode(m_reader);
        if (!symbol)
            return "a literal or length code is not valid";
        if (*symbol < kEndOfBlock) {
            if (m_out.size() == m_expected)
                return kPastSize;
            m_out.push_back(static_cast<std::uint8_t>(*symbol));
            continue;
        }
        if (*symbol == kEndOfBlock)
            return {};
        const unsigned length_index = *symbol - 257;
        if (length_index >= kLengthBase.size())
            return "a length code is not valid";
        // The order of reading is fixed by the format: length extra bits, distance code, distance
        // extra bits.
        const std::optional<std::uint32_t> length_extra = m_reader.take(kLengthExtra[length_index]);
        const std::optional<unsigned> distance_code = distances.decode(m_reader);
        if (!length_extra || !distance_code || *distance_code >= kDistanceBase.size())
            return "a distance code is not valid";
        const std::optional<std::uint32_t> distance_extra = m_reader.take(kDistanceExtra[*distance_code]);
        if (!distance_extra)
            return kCutShort;
        const std::size_t length = kLengthBase[length_index] + *length_extra;
        const std::size_t distance = kDistanceBase[*distance_code] + *distance_extra;
        // A distance equal to the size is still good; it starts at the first byte written.
        if (distance > m_out.size())
            return "a copy reaches back before the start";
        if (m_out.size() + length > m_expected)
            return kPastSize;
        // The copy may overlap what it writes, so it goes byte by byte: distance 1 and length 5
        // repeat the last byte five times. A block copy of the source range would read bytes not
        // yet written.
        const std::size_t from = m_out.size() - distance;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = m_out[from + i];
            m_out.push_back(byte);
        }
    }
}

}  // namespace

std::string inflate(std::span<const std::uint8_t> input, std::size_t expected_size, std::vector<std::uint8_t>& out)
{
    return Inflater(input, expected_size, out).run();
}

}  // namespace disk_image
