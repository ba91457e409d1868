#include "facts/shown_text.h"

namespace facts {

namespace {

constexpr std::string_view kEllipsis = "...";

std::string escaped(unsigned char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\\': return "\\\\";
    default: break;
    }
    if (c >= 0x20 && c < 0x7F)
        return std::string(1, static_cast<char>(c));
    constexpr const char* kHexDigits = "0123456789ABCDEF";
    return std::string{'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
}

}  // namespace

std::string shown_text(std::string_view typed)
{
    std::string whole;
    std::string cut;
    for (const char c : typed) {
        const std::string piece = escaped(static_cast<unsigned char>(c));
        if (whole.size() + piece.size() <= kShownTextLimit - kEllipsis.size())
            cut += piece;
        whole += piece;
        if (whole.size() > kShownTextLimit)
            return cut + std::string(kEllipsis);
    }
    return whole;
}

}  // namespace facts
