/*
 * Decides whether a text can belong to a language by the Unicode blocks of its characters.
 * build_language_blocks() joins a language's own blocks with the shared CJK ones, and
 * language_has_all() checks each character's block id against that list.
 */
#include "translation/internal/char.h"

#include <algorithm>

namespace kelvaro::chars {

namespace {

// Names must match the block table exactly. A misspelt one would become NO_BLOCK, and the list
// would then accept characters that lie in no named block.
std::vector<BlockId> ids(std::initializer_list<std::string_view> names) {
    std::vector<BlockId> out;
    for (auto n : names) out.push_back(blocks::id_of(n));
    return out;
}

bool contains(const std::vector<BlockId>& list, BlockId id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

const std::vector<BlockId>& cjk_common_blocks() {
    static const std::vector<BlockId> list = ids({
        "CJK Symbols and Punctuation",
        "CJK Unified Ideographs",
        "CJK Unified Ideographs Extension A",
        "CJK Unified Ideographs Extension B",
        "CJK Unified Ideographs Extension C",
        "CJK Unified Ideographs Extension D",
        "CJK Compatibility Ideographs",
        "CJK Compatibility Ideographs Supplement",
        "Halfwidth and Fullwidth Forms",
    });
    return list;
}

// Expects a bare base code: "zh" has a list, "zh-TW" gets the empty one. The references stay valid
// because the lists are static.
const std::vector<BlockId>& own_blocks(std::string_view cjk_lang) {
    static const std::vector<BlockId> ja = ids({"Kana", "Kana Supplement"});
    static const std::vector<BlockId> zh = ids({"Bopomofo", "Bopomofo Extended"});
    static const std::vector<BlockId> ko = ids({"Hangul Syllables", "Hangul Jamo", "Hangul Compatibility Jamo",
                                                "Hangul Jamo Extended-A", "Hangul Jamo Extended-B"});
    static const std::vector<BlockId> none;
    if (cjk_lang == "ja") return ja;
    if (cjk_lang == "zh") return zh;
    if (cjk_lang == "ko") return ko;
    return none;
}

bool is_name_dot(char32_t c) { return c == 0x00B7 || c == 0x2027 || c == 0x30FB || c == 0xFF65; }

// The range is checked before the cast to int, so a large value cannot wrap into a valid index.
// U+30A2 gives index 0x30A, which is "Kana".
BlockId codepoint_block(long codepoint) {
    const long index = codepoint >> blocks::BLOCK_RSHIFT;
    if (codepoint < 0 || index >= blocks::BLOCK_COUNT) return blocks::NO_BLOCK;
    return blocks::entry(static_cast<int>(index));
}

LanguageBlocks build_language_blocks(const std::vector<std::string>& available_base_languages) {
    LanguageBlocks map;
    for (const auto& lang : available_base_languages) {
        // A repeated code is skipped, so each language has one entry.
        if (blocks_of(map, lang)) continue;
        std::vector<BlockId> list = own_blocks(lang);
        // Other languages keep an empty list, without the shared blocks.
        if (!list.empty()) list.insert(list.end(), cjk_common_blocks().begin(), cjk_common_blocks().end());
        map.emplace_back(lang, std::move(list));
    }
    return map;
}

// The pointer leads into `map` and is invalid once the map grows or goes away. Null means the
// language was not entered; an empty list means it has no blocks here.
const std::vector<BlockId>* blocks_of(const LanguageBlocks& map, std::string_view lang) {
    for (const auto& [l, list] : map)
        if (l == lang) return &list;
    return nullptr;
}

// For "ja", kana and ideographs pass, but one ASCII letter or space makes the answer false. Empty
// text gives true when the language has a list.
bool language_has_all(std::string_view lang, std::u32string_view text, const LanguageBlocks& map) {
    const auto* list = blocks_of(map, lang);
    if (!list || list->empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char32_t c) { return contains(*list, codepoint_block(static_cast<long>(c))); });
}

}  // namespace kelvaro::chars
