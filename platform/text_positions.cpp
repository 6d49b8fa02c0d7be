/*
 * Converts between text indexes and control positions by walking the text and adding up units(),
 * which both directions share.
 */
#include "platform/text_positions.h"

namespace kelvaro::platform::text_positions {

namespace {

long units(char32_t c) { return c == U'\n' ? 2 : c > 0xFFFF ? 2 : 1; }

}  // namespace

long to_control(std::u32string_view text, std::size_t index, Counting counting) {
    if (counting == Counting::Characters) return static_cast<long>(index);
    long position = 0;
    const std::size_t end = index < text.size() ? index : text.size();
    for (std::size_t i = 0; i < end; ++i) position += units(text[i]);
    return position + static_cast<long>(index - end);
}

std::size_t from_control(std::u32string_view text, long position, Counting counting) {
    if (position <= 0) return 0;
    if (counting == Counting::Characters) return static_cast<std::size_t>(position);
    long at = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const long next = at + units(text[i]);
        // In "a\nb" the line feed covers positions 1 and 2: position 2 gives next = 3, so index 1
        // is returned; position 3 gives index 2.
        if (next > position) return i;
        at = next;
    }
    return i + static_cast<std::size_t>(position - at);
}

}  // namespace kelvaro::platform::text_positions
