#include "translation/internal/placed_source.h"

#include <algorithm>

namespace kelvaro::placed_source {

namespace {

// How far ahead a character of `placed` is looked for in the source: the
// characters without cells between two placed ones are a few at most.
constexpr std::size_t LOOK_AHEAD = 64;

std::size_t find_near(const std::u32string& source, char32_t c, std::size_t from) {
    const std::size_t end = std::min(source.size(), from + LOOK_AHEAD);
    for (std::size_t k = from; k < end; ++k)
        if (source[k] == c) return k;
    return std::u32string::npos;
}

}  // namespace

std::u32string as_typed(const std::u32string& placed, const std::u32string& source) {
    std::u32string out;
    out.reserve(placed.size());
    std::size_t next = 0;  // the first source character not yet placed
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const char32_t c = placed[i];
        if (c == U'\n') {
            // A typed line feed or a wrap: a line ends either way.
            if (next < source.size() && source[next] == U'\n') ++next;
            out.push_back(c);
            continue;
        }
        if (c == U' ') {
            // Typed when the source has a blank before the next placed
            // character; added otherwise.
            const std::size_t after = placed.find_first_not_of(U' ', i);
            const std::size_t blank = find_near(source, U' ', next);
            const std::size_t following =
                after == std::u32string::npos ? std::u32string::npos : find_near(source, placed[after], next);
            if (blank != std::u32string::npos && (following == std::u32string::npos || blank < following)) {
                out.push_back(c);
                next = blank + 1;
            }
            continue;
        }
        if (const std::size_t at = find_near(source, c, next); at != std::u32string::npos) next = at + 1;
        out.push_back(c);
    }
    return out;
}

}  // namespace kelvaro::placed_source
