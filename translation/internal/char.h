#pragma once
// Single characters and their Unicode blocks, per language.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "translation/internal/blocks.h"

namespace kelvaro::chars {

using blocks::BlockId;

// Base language code -> its block list, in the order languages were entered.
using LanguageBlocks = std::vector<std::pair<std::string, std::vector<BlockId>>>;

BlockId codepoint_block(long codepoint);

// The block lists of "ja", "zh" and "ko" among the given base codes (an empty
// list for any other code).
LanguageBlocks build_language_blocks(const std::vector<std::string>& available_base_languages);

// The list of `lang`, or nullptr.
const std::vector<BlockId>* blocks_of(const LanguageBlocks& map, std::string_view lang);

// Whether every character of `text` lies in a block of `lang`'s list.
bool language_has_all(std::string_view lang, std::u32string_view text, const LanguageBlocks& map);

// The name dot of Chinese and Japanese (間隔號, 中点) in its four forms:
// ‧ · ・ and half-width ･.
bool is_name_dot(char32_t c);

// Block lists shared with the language detector.
const std::vector<BlockId>& cjk_common_blocks();
const std::vector<BlockId>& own_blocks(std::string_view cjk_lang);

}  // namespace kelvaro::chars
