/*
 * Measures bracket nesting in one pass over the bytes, with a counter and two flags instead of
 * recursion, so deep input costs no stack.
 */
#include "base/json_depth.h"

#include <algorithm>

namespace kelvaro::json_depth {

std::size_t nesting_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // {"a":[1,"]"]} gives 2: the bracket inside the string is skipped.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // An unmatched closing bracket is ignored; the unsigned depth would otherwise wrap
            // round.
            --depth;
        }
    }
    return deepest;
}

}  // namespace kelvaro::json_depth
