/*
 * Copies UTF-8 text one character at a time, putting U+FFFD where XML 1.0 forbids the character or
 * ICU cannot decode the bytes.
 */
#include "output/xml_text.h"

#include <algorithm>
#include <cstdint>

#include <unicode/utf8.h>

#include "base/unicode_text.h"

namespace kelvaro::xml_text {

// The gap between 0xD7FF and 0xE000 leaves out the surrogates.
bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::string sanitize(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        // U8_NEXT takes int32_t lengths: step through a window that fits.
        const std::size_t window = std::min<std::size_t>(n - start, 8);
        // Counts from `start`, not from the beginning of the text. It moves at least one byte even
        // on bad input, so the loop ends.
        std::int32_t k = 0;
        UChar32 c;
        U8_NEXT(s + start, k, static_cast<std::int32_t>(window), c);
        i = start + static_cast<std::size_t>(k);
        if (c >= 0 && is_xml_char(static_cast<char32_t>(c)))
            out.append(utf8.substr(start, i - start));
        else
            out += "\xEF\xBF\xBD";
    }
    return out;
}

}  // namespace kelvaro::xml_text
