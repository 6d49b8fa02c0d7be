/*
 * Finds the one replaced span by trimming the common prefix, then the common suffix.
 */
#include "base/text_change.h"

#include <algorithm>

namespace kelvaro::text {

TextChange change_between(std::u32string_view before, std::u32string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    // The suffix may not reach into the prefix: from "aa" to "aaa" prefix is 2, suffix 0, so "a"
    // is inserted at 2.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, std::u32string(before.substr(prefix, before.size() - prefix - suffix)),
            std::u32string(after.substr(prefix, after.size() - prefix - suffix))};
}

}  // namespace kelvaro::text
