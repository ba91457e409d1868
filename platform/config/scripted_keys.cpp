/*
 * Turns the text of VPC_KEYS into a list of timed key entries, or into nothing when a single entry
 * is wrong. parse_scripted_keys has the text cut at unescaped semicolons, then parse_entry reads
 * the time before the colon and decodes what follows. Splitting leaves the escapes in place and
 * decoding comes after it; that order is what lets \; stand for a typed semicolon.
 */
#include "platform/config/scripted_keys.h"

#include "platform/config/numbers.h"

namespace config {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escapes of a text; none on a broken escape.
std::optional<std::string> decode_key_text(const std::string& raw)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        switch (raw[i]) {
        case 'r': out += '\r'; break;
        case 'e': out += '\x1B'; break;
        case 'b': out += '\b'; break;
        case ';': out += ';'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            // i stands on the x, so both digits must still lie within the text: \x4 is refused,
            // while \x41 gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int high = hex_digit(raw[i + 1]);
            const int low = hex_digit(raw[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

// Runs on decoded text, so \x00 and \x7F, well formed as escapes, are still refused here.
bool every_character_has_a_key(const std::string& text)
{
    for (char c : text)
        if (!keyboard_types(c))
            return false;
    return true;
}

// Splits the text at the semicolons that are not escaped.
std::vector<std::string> split_entries(const std::string& text)
{
    std::vector<std::string> entries;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash and the character after it are copied as a pair, so 1:a\;b;2:c splits into
        // 1:a\;b and 2:c. A lone backslash at the very end is copied too and left for the decoder
        // to refuse.
        if (text[i] == '\\' && i + 1 < text.size()) {
            current += text[i];
            current += text[++i];
        } else if (text[i] == ';') {
            entries.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    entries.push_back(current);
    return entries;
}

std::optional<ScriptedKeys> parse_entry(const std::string& entry)
{
    // The first colon ends the time, so TEXT may hold colons of its own.
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::optional<double> at = parse_decimal(entry.substr(0, colon), Sign::none, 0, kLatestKeySeconds);
    if (!at)
        return std::nullopt;
    ScriptedKeys key;
    key.at_seconds = *at;
    const std::string raw = entry.substr(colon + 1);
    // Compared before decoding: \x5EC also decodes to ^C, but is typed as two characters.
    if (raw == "^C") {
        key.kind = ScriptedKeys::Kind::ctrl_c;
        return key;
    }
    if (raw == "^Break") {
        key.kind = ScriptedKeys::Kind::ctrl_break;
        return key;
    }
    std::optional<std::string> text = decode_key_text(raw);
    if (!text || !every_character_has_a_key(*text))
        return std::nullopt;
    key.text = std::move(*text);
    return key;
}

}  // namespace

bool keyboard_types(char c)
{
    constexpr char kFirstCtrlLetter = 0x01;
    constexpr char kEscape = 0x1B;
    constexpr char kFirstPrintable = 0x20;
    constexpr char kLastPrintable = 0x7E;
    return (c >= kFirstCtrlLetter && c <= kEscape) || (c >= kFirstPrintable && c <= kLastPrintable);
}

std::optional<std::vector<ScriptedKeys>> parse_scripted_keys(const std::string& text)
{
    std::vector<ScriptedKeys> keys;
    for (const std::string& entry : split_entries(text)) {
        // Empty pieces are skipped, so a semicolon at the end adds no entry and an empty text
        // gives an empty list, not a refusal.
        if (entry.empty())
            continue;
        std::optional<ScriptedKeys> key = parse_entry(entry);
        if (!key)
            return std::nullopt;
        keys.push_back(std::move(*key));
    }
    return keys;
}

}  // namespace config
