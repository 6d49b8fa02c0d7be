#pragma once
// Which named Unicode block a code point lies in, for language detection.
// Entry i covers the 16 code points 16*i .. 16*i+15; 136 block names, two of
// them merged ("Extended Latin", "Kana"); null elsewhere.

#include <cstdint>
#include <string_view>

namespace kelvaro::blocks {

inline constexpr int BLOCK_RSHIFT = 4;
inline constexpr int BLOCK_COUNT = 12194;  // covers U+0000 .. U+2FA1F
inline constexpr int NAME_COUNT = 136;

// 0 is the null block; 1..NAME_COUNT index the names in table order.
using BlockId = std::uint8_t;
inline constexpr BlockId NO_BLOCK = 0;

// The block of entry `index` (0 <= index < BLOCK_COUNT).
BlockId entry(int index);
// Name of a block id; empty for NO_BLOCK.
std::string_view name(BlockId id);
// Id of a name, or NO_BLOCK for a name not in the table.
BlockId id_of(std::string_view name);

}  // namespace kelvaro::blocks
