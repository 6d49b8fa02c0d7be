#pragma once
// How deeply a JSON text nests, found without parsing it, so that a hostile
// file is refused before a parser spends its stack or memory on it.

#include <cstddef>
#include <string_view>

namespace kelvaro::json_depth {

// Deeper than any file of ours: settings nest three levels, metadata one.
inline constexpr std::size_t MAX_DEPTH = 64;

// The deepest nesting of arrays and objects in `text`, brackets inside
// strings not counted.
std::size_t nesting_depth(std::string_view text);

inline bool within_limit(std::string_view text) { return nesting_depth(text) <= MAX_DEPTH; }

}  // namespace kelvaro::json_depth
