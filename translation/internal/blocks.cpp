/*
 * Gives each stretch of 16 code points a one-byte block id, and turns ids into names and back. An
 * id is a position in NAMES plus one, so 0 stays free for code points outside the named blocks.
 * The first call of entry() builds the lookup table: loose_names() indexes the names, then
 * build_table() asks ICU for the block of each stretch and looks its name up in that index. Later
 * calls only read the table, while name() and id_of() work on NAMES alone.
 */
#include "translation/internal/blocks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

#include <unicode/uchar.h>

namespace kelvaro::blocks {

namespace {

// The block names the program knows, in table order.
constexpr std::array<std::string_view, NAME_COUNT> NAMES = {
    "Basic Latin",
    "Extended Latin",
    "Latin Extended-B",
    "Spacing Modifier Letters",
    "Greek and Coptic",
    "Cyrillic",
    "Cyrillic Supplement",
    "Armenian",
    "Hebrew",
    "Arabic",
    "Syriac",
    "Arabic Supplement",
    "Thaana",
    "NKo",
    "Samaritan",
    "Mandaic",
    "Devanagari",
    "Bengali",
    "Gurmukhi",
    "Gujarati",
    "Oriya",
    "Tamil",
    "Telugu",
    "Kannada",
    "Malayalam",
    "Sinhala",
    "Thai",
    "Lao",
    "Tibetan",
    "Myanmar",
    "Georgian",
    "Hangul Jamo",
    "Ethiopic",
    "Ethiopic Supplement",
    "Cherokee",
    "Unified Canadian Aboriginal Syllabics",
    "Ogham",
    "Runic",
    "Tagalog",
    "Hanunoo",
    "Buhid",
    "Tagbanwa",
    "Khmer",
    "Mongolian",
    "Unified Canadian Aboriginal Syllabics Extended",
    "Limbu",
    "Tai Le",
    "New Tai Lue",
    "Buginese",
    "Tai Tham",
    "Balinese",
    "Sundanese",
    "Batak",
    "Lepcha",
    "Ol Chiki",
    "Vedic Extensions",
    "Phonetic Extensions",
    "Phonetic Extensions Supplement",
    "Latin Extended Additional",
    "Greek Extended",
    "Superscripts and Subscripts",
    "Letterlike Symbols",
    "Number Forms",
    "Glagolitic",
    "Latin Extended-C",
    "Coptic",
    "Georgian Supplement",
    "Tifinagh",
    "Ethiopic Extended",
    "Supplemental Punctuation",
    "CJK Symbols and Punctuation",
    "Kana",
    "Bopomofo",
    "Hangul Compatibility Jamo",
    "Bopomofo Extended",
    "CJK Unified Ideographs Extension A",
    "CJK Unified Ideographs",
    "Yi Syllables",
    "Lisu",
    "Vai",
    "Cyrillic Extended-B",
    "Bamum",
    "Modifier Tone Letters",
    "Latin Extended-D",
    "Syloti Nagri",
    "Phags-pa",
    "Saurashtra",
    "Devanagari Extended",
    "Kayah Li",
    "Rejang",
    "Hangul Jamo Extended-A",
    "Javanese",
    "Cham",
    "Myanmar Extended-A",
    "Tai Viet",
    "Ethiopic Extended-A",
    "Meetei Mayek",
    "Hangul Syllables",
    "Hangul Jamo Extended-B",
    "CJK Compatibility Ideographs",
    "Alphabetic Presentation Forms",
    "Arabic Presentation Forms-A",
    "Arabic Presentation Forms-B",
    "Halfwidth and Fullwidth Forms",
    "Linear B Syllabary",
    "Linear B Ideograms",
    "Lycian",
    "Carian",
    "Old Italic",
    "Gothic",
    "Ugaritic",
    "Old Persian",
    "Deseret",
    "Shavian",
    "Osmanya",
    "Cypriot Syllabary",
    "Imperial Aramaic",
    "Phoenician",
    "Lydian",
    "Kharoshthi",
    "Old South Arabian",
    "Avestan",
    "Inscriptional Parthian",
    "Inscriptional Pahlavi",
    "Old Turkic",
    "Brahmi",
    "Kaithi",
    "Cuneiform",
    "Egyptian Hieroglyphs",
    "Bamum Supplement",
    "Kana Supplement",
    "Mathematical Alphanumeric Symbols",
    "CJK Unified Ideographs Extension B",
    "CJK Unified Ideographs Extension C",
    "CJK Unified Ideographs Extension D",
    "CJK Compatibility Ideographs Supplement",
};

// Unicode blocks that the table folds into one of its own names.
constexpr std::pair<std::string_view, std::string_view> MERGED[] = {
    {"Latin-1 Supplement", "Extended Latin"},
    {"Latin Extended-A", "Extended Latin"},
    {"IPA Extensions", "Extended Latin"},
    {"Hiragana", "Kana"},
    {"Katakana", "Kana"},
    {"Katakana Phonetic Extensions", "Kana"},
};

// Block names compared loosely, as Unicode does: case, spaces, hyphens and
// underscores do not count ("Halfwidth_And_Fullwidth_Forms").
std::string loose(std::string_view s) {
    // "Halfwidth_And_Fullwidth_Forms" and "Halfwidth and Fullwidth Forms" both become
    // "halfwidthandfullwidthforms". The cast to unsigned char matters because std::tolower is
    // undefined for negative values other than EOF.
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Our names by their loose form; a merged block's name first, then the
// first of equal names, as a search in that order would find them.
std::unordered_map<std::string, BlockId> loose_names() {
    std::unordered_map<std::string, BlockId> ids;
    // id_of compares exactly, so the second name of a MERGED pair must be spelled as in NAMES;
    // otherwise the merged block would be entered as NO_BLOCK.
    for (const auto& [from, to] : MERGED) ids.emplace(loose(from), id_of(to));
    // emplace keeps an entry that is already there, which gives the merged names their precedence.
    // Ids start at 1 and must fit BlockId, so NAMES cannot grow past 255 names without a wider
    // type.
    for (std::size_t i = 0; i < NAMES.size(); ++i) ids.emplace(loose(NAMES[i]), static_cast<BlockId>(i + 1));
    return ids;
}

// Built once from ICU's block property: our table names the Unicode blocks,
// ICU knows where they lie.
std::array<BlockId, BLOCK_COUNT> build_table() {
    std::array<BlockId, BLOCK_COUNT> table{};
    const auto ids = loose_names();
    // No code point has block code -1, so the first pass of the loop looks a name up.
    int last_code = -1;
    BlockId last_id = NO_BLOCK;
    for (int i = 0; i < BLOCK_COUNT; ++i) {
        // Unicode blocks start and end on multiples of 16, so the first code point speaks for all
        // 16. For i = 0x304 it is U+3040, in Hiragana, which gets the id of "Kana".
        const int code = ublock_getCode(static_cast<UChar32>(i << BLOCK_RSHIFT));
        // A block covers consecutive entries, so names are searched only when the code changes.
        // Resetting last_id keeps a block without a match from inheriting the id of the block
        // before it.
        if (code != last_code) {
            last_code = code;
            last_id = NO_BLOCK;
            // ICU may know a block by a short name, a long name and further aliases. Choices 0 to
            // 3 are tried in turn until one is found in the index.
            for (int choice = U_SHORT_PROPERTY_NAME; choice <= U_LONG_PROPERTY_NAME + 2 && last_id == NO_BLOCK;
                 ++choice) {
                const char* n = u_getPropertyValueName(UCHAR_BLOCK, code, static_cast<UPropertyNameChoice>(choice));
                // Null means only that this choice has no name; a later one may still have it, so
                // the search goes on.
                if (!n) continue;
                if (const auto it = ids.find(loose(n)); it != ids.end()) last_id = it->second;
            }
        }
        table[static_cast<std::size_t>(i)] = last_id;
    }
    return table;
}

}  // namespace

// The table is a function-local static: the first call pays for the build, and C++ guarantees that
// concurrent first calls build it once. The last valid index, 12193, covers U+2FA10 to U+2FA1F.
BlockId entry(int index) {
    static const std::array<BlockId, BLOCK_COUNT> table = build_table();
    if (index < 0 || index >= BLOCK_COUNT) return NO_BLOCK;
    return table[static_cast<std::size_t>(index)];
}

// Undoes the offset of one: id 1 is "Basic Latin", the first name. The view points at a string
// literal, so it stays valid for the whole run of the program.
std::string_view name(BlockId id) {
    if (id == NO_BLOCK || id > NAME_COUNT) return {};
    return NAMES[id - 1];
}

// Case and punctuation count here, and merged blocks are unknown: "Kana" has an id, "Hiragana"
// gives NO_BLOCK.
BlockId id_of(std::string_view n) {
    auto it = std::find(NAMES.begin(), NAMES.end(), n);
    return it == NAMES.end() ? NO_BLOCK : static_cast<BlockId>(it - NAMES.begin() + 1);
}

}  // namespace kelvaro::blocks
